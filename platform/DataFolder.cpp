/*
 * Finds the game's asset and user folders and reads data files from the first. Both folders are
 * worked out on first use and then kept, so a setter overrides them and later changes to the
 * environment go unnoticed. Text reads pass through ReadAll, which checks the path, the file and
 * the shape of its JSON before a parser builds anything for the caller. Failures come back as
 * false with a cleared result, not as parse exceptions.
 */
#include "platform/DataFolder.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/FileRead.h"
#include "platform/JsonShape.h"
#include "platform/Log.h"

namespace Tavrik::Engine {

namespace fs = std::filesystem;

namespace {
// Empty means not yet chosen. A function-local static is built on first call, so it can be used
// while other globals are still being initialised.
std::string& Root() {
    static std::string root;
    return root;
}
std::string& UserDir() {
    static std::string dir;
    return dir;
}

// Compares whole path parts: "a..b.json" passes, while "maps/../x.json" is refused even though it
// would end up inside the root.
bool SafeRelative(const std::string& rel) {
    if (rel.empty() || rel[0] == '/') return false;
    fs::path p(rel);
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

std::string ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // An empty result tells AssetRoot to skip the folder beside the executable.
    return ec ? std::string() : exe.parent_path().string();
}
}  // namespace

void DataFolder::SetAssetRoot(const std::string& dir) {
    Root() = dir;
}

const std::string& DataFolder::AssetRoot() {
    std::string& r = Root();
    if (r.empty()) {
        std::error_code ec;
        // A variable that is set but empty counts as unset. Its folder is taken as given, without
        // testing that it exists.
        if (const char* env = std::getenv("TAVRIK_ASSETS"); env && *env) {
            r = env;
        } else if (std::string exe = ExecutableDir();
                   !exe.empty() && fs::is_directory(exe + "/assets", ec)) {
            r = exe + "/assets";
        } else {
            r = "assets";
        }
    }
    return r;
}

void DataFolder::SetUserDataDir(const std::string& dir) {
    UserDir() = dir;
}

const std::string& DataFolder::UserDataDir() {
    if (UserDir().empty()) UserDir() = DefaultUserDataDir();
    return UserDir();
}

std::string DataFolder::DefaultUserDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/tavrik-runner";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/tavrik-runner";
    // With neither variable set, the folder is relative to the working directory.
    return "tavrik-runner-data";
}

std::string DataFolder::AssetPath(const std::string& relPath) {
    return AssetRoot() + "/" + relPath;
}

bool DataFolder::Exists(const std::string& relPath) {
    if (!SafeRelative(relPath)) return false;
    std::error_code ec;
    return fs::is_regular_file(AssetPath(relPath), ec);
}

bool DataFolder::ReadAll(const std::string& relPath, std::string& out) {
    out.clear();
    if (!SafeRelative(relPath)) {
        Log("Refusing to read '" + relPath + "' outside the data folder");
        return false;
    }
    std::string error;
    switch (ReadRegularFile(AssetPath(relPath), FileKind::Data, out, error)) {
        case ReadOutcome::Read:
            break;
        case ReadOutcome::Missing:
            return false;  // the caller says what it does without it
        case ReadOutcome::Refused:
            Log("Data file " + relPath + ": " + error);
            return false;
    }
    // A data file asks for no more than the game holds; a syntax error is left to
    // the reader, which says where it is.
    if (relPath.size() > 5 && relPath.compare(relPath.size() - 5, 5, ".json") == 0 &&
        nlohmann::json::accept(out)) {
        // accept has already parsed the text once, so the shape check only sees valid JSON. An
        // empty answer means no objection; otherwise the text is cleared so that a caller cannot
        // use it.
        std::string shape = CheckJsonShape(out, kMaxDataListLength);
        if (!shape.empty()) {
            Log("Data file " + relPath + ": " + shape + "; the file is not used");
            out.clear();
            return false;
        }
    }
    return true;
}

bool DataFolder::ReadJson(const std::string& relPath, nlohmann::json& out) {
    std::string text;
    if (!ReadAll(relPath, text)) {
        // ReadAll says nothing about a missing file, so it is reported here; one that exists but
        // was refused already has its log line.
        if (!Exists(relPath)) Log("Data file " + relPath + " is missing");
        out = nlohmann::json();
        return false;
    }
    // With exceptions off, bad text yields a discarded value, which is replaced by null before
    // returning.
    out = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
        Log("Data file " + relPath + " is not valid JSON");
        out = nlohmann::json();
        return false;
    }
    return true;
}

bool DataFolder::ReadJsonObject(const std::string& relPath, nlohmann::json& out,
                                const std::string& who, const std::string& fallback) {
    std::string text;
    if (!ReadAll(relPath, text)) {
        out = nlohmann::json::object();
        Log(who + ": " + relPath + " is missing; " + fallback);
        return false;
    }
    return ParseJsonObject(text, relPath, out, who, fallback);
}

bool DataFolder::ParseJsonObject(const std::string& text, const std::string& name,
                                 nlohmann::json& out, const std::string& who,
                                 const std::string& fallback) {
    out = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // The discarded test comes first because a discarded value is not an object either and would
    // get the wrong message. The text [1,2] parses but is an array, so it gets the second one.
    const char* fault = out.is_discarded() ? "is not valid JSON"
                        : !out.is_object() ? "is not a JSON object"
                                           : nullptr;
    if (!fault) return true;
    out = nlohmann::json::object();
    Log(who + ": " + name + " " + fault + "; " + fallback);
    return false;
}

bool MakeDirectories(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The answer comes from the folder itself, since create_directories also returns false when
    // the folder was already there. A regular file at that path gives false.
    return fs::is_directory(dir, ec);
}

}  // namespace Tavrik::Engine
