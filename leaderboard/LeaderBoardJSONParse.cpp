/*
 * Turns the names file into a NameData record in two stages: GetJsonString fetches the text, then
 * ParseRecord parses it and has ReadNameData check the layout. Each failure ends in an empty
 * record, so callers need to handle only an empty list.
 */
#include "leaderboard/LeaderBoardJSONParse.h"

#include <nlohmann/json.hpp>

#include "platform/DataFolder.h"
#include "platform/Log.h"

namespace Tavrik {

namespace {
void WarnNotFinding(const std::string& fileName) {
    Engine::LogWarning(fileName + " Not Finding");
}
}  // namespace

// The output is cleared first, so a false return never leaves old names behind. A list like
// ["Ann", 5, "Bo"] yields two names, and an empty list still counts as success.
bool ReadNameData(const nlohmann::json& j, LeaderBoardJSONParse::NameData& out,
                  std::string& error) {
    out.nameArray.clear();
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    auto it = j.find("nameArray");
    if (it == j.end() || !it->is_array()) {
        error = "no \"nameArray\" list";
        return false;
    }
    for (const auto& n : *it)
        if (n.is_string()) out.nameArray.push_back(n.get<std::string>());
    return true;
}

std::string LeaderBoardJSONParse::GetPath(const std::string& fileName) {
    return Engine::DataFolder::AssetRoot() + "/" + fileName;
}

std::string LeaderBoardJSONParse::GetJsonString(const std::string& fileName) {
    std::string text;
    if (!Engine::DataFolder::Exists(fileName) || !Engine::DataFolder::ReadAll(fileName, text)) {
        WarnNotFinding(fileName);
        return {};
    }
    return text;
}

void LeaderBoardJSONParse::ParseRecord(const std::string& fileName, const std::string& text,
                                       NameData& out) {
    static const std::string kUnnamed = "the rivals stay unnamed";
    nlohmann::json j;
    if (Engine::DataFolder::ParseJsonObject(text, fileName, j, "LeaderBoard", kUnnamed)) {
        std::string error;
        if (ReadNameData(j, out, error)) return;
        Engine::Log("LeaderBoard: " + fileName + " is malformed (" + error + "); " + kUnnamed);
    }
    // Reached both when the text does not parse and when its layout is wrong; only a successful
    // read returns earlier.
    WarnNotFinding(fileName);
    out.nameArray.clear();
}

const LeaderBoardJSONParse::NameData& LeaderBoardJSONParse::GetNameData() {
    // Each call reads the file again and overwrites the shared record, so names that must last
    // should be copied.
    _nameData = GetDatas<NameData>(namesFile);
    return _nameData;
}

}  // namespace Tavrik
