#pragma once
// Reads the rival names shipped with the game: "Names.json" in the read-only data
// folder, one object whose member `nameArray` lists the names. Everything is static;
// the component only gives the class its one scene instance.
//
// A missing file writes the warning "Names.json Not Finding" and yields no names.
// A file that is not such an object (bad JSON, no `nameArray`, not an array) writes a
// line saying what is wrong, then the same warning, and also yields no names; entries
// that are not text are skipped. The board copes with an empty list.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Component.h"
#include "platform/DataFolder.h"
#include "platform/SingleInstance.h"

namespace Tavrik {

class LeaderBoardJSONParse : public Engine::Component,
                             public Engine::SingleInstance<LeaderBoardJSONParse> {
  public:
    struct NameData {
        std::vector<std::string> nameArray;
        const std::vector<std::string>& GetNamesArray() const { return nameArray; }
    };

    static constexpr const char* namesFile = "Names.json";

    LeaderBoardJSONParse() {
        wantsFrame_ = false;
        wantsAfterFrame_ = false;
    }

    // Reads and parses the names file, keeps the result in _nameData and returns it.
    static const NameData& GetNameData();
    // Parses the file's text into a record (empty record when it cannot).
    template <class T>
    static T GetDatas(const std::string& fileName) {
        T data;
        std::string text = GetJsonString(fileName);
        // An empty text from a file that exists is a malformed file, not a missing one.
        if (!text.empty() || Engine::DataFolder::Exists(fileName))
            ParseRecord(fileName, text, data);
        return data;
    }
    // The whole text of the file; empty with the warning when it does not exist.
    static std::string GetJsonString(const std::string& fileName);
    // The read-only data folder, "/", and the file name.
    static std::string GetPath(const std::string& fileName);

  private:
    // Fills the record from the text; on a layout it cannot read, reports it and
    // leaves the record empty.
    static void ParseRecord(const std::string& fileName, const std::string& text, NameData& out);

    static inline NameData _nameData;
};

// Reads `nameArray` from parsed JSON; false with the reason when the layout is wrong.
bool ReadNameData(const nlohmann::json& j, LeaderBoardJSONParse::NameData& out, std::string& error);

}  // namespace Tavrik
