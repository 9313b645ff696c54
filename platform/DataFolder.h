#pragma once
// The read-only data shipped with the game (assets/ next to the executable) and
// the writable folder of this player's data (store, logs, analytics).
// Paths given to the readers are relative to the asset root; a path that tries to
// leave it ("..", absolute) is refused.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Tavrik::Engine {

// The most entries any list of a data file may have.
inline constexpr size_t kMaxDataListLength = 4096;

class DataFolder {
  public:
    // Where assets/ is: $TAVRIK_ASSETS, else assets/ beside the executable, else ./assets.
    static void SetAssetRoot(const std::string& dir);
    static const std::string& AssetRoot();
    static void SetUserDataDir(const std::string& dir);
    static const std::string& UserDataDir();
    // --data-dir default: $XDG_DATA_HOME/tavrik-runner, else ~/.local/share/tavrik-runner.
    static std::string DefaultUserDataDir();

    static bool Exists(const std::string& relPath);
    // Whole file; false (and out empty) if missing or unreadable. Only a regular file
    // of at most MaxFileBytes(FileKind::Data) bytes is read, and a .json file with a
    // list longer than kMaxDataListLength or a field given twice is refused; each
    // refusal is one log line naming the file and the reason.
    static bool ReadAll(const std::string& relPath, std::string& out);
    // Parsed JSON; false with a log line naming the file if missing or malformed.
    static bool ReadJson(const std::string& relPath, nlohmann::json& out);
    static std::string AssetPath(const std::string& relPath);

    // JSON for a reader that keeps its built-in values when its file is missing or
    // wrong. `who` names the reader and `fallback` what it does instead: a failure
    // writes one line, "<who>: <file> is missing; <fallback>" (or "is not valid JSON",
    // or "is not a JSON object"), leaves `out` an empty object and returns false.
    static bool ReadJsonObject(const std::string& relPath, nlohmann::json& out,
                               const std::string& who, const std::string& fallback);
    // The same for text already read from the file `name`.
    static bool ParseJsonObject(const std::string& text, const std::string& name,
                                nlohmann::json& out, const std::string& who,
                                const std::string& fallback);
};

// Makes a directory and its parents; true if it exists afterwards.
bool MakeDirectories(const std::string& dir);

}  // namespace Tavrik::Engine
