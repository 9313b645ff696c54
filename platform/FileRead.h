#pragma once
// The one way the game reads a whole file: only a regular file (a folder, a device
// such as /dev/zero, a pipe or a socket is refused before a byte is read, and a pipe
// never blocks the start), and no more than a cap per kind of file, so a wrong path
// costs a clear line instead of all the memory there is. Every message names the file.
#include <cstdint>
#include <string>

namespace Tavrik::Engine {

enum class FileKind {
    Data,         // the game's JSON data: tuning, templates, themes, clips, names
    Font,         // a TrueType font
    FontCache,    // the baked font atlas kept in the data folder
    InputScript,  // --input-script
};

// The most bytes read for a kind of file.
uint64_t MaxFileBytes(FileKind kind);
const char* FileKindName(FileKind kind);  // "a data file", "a font", ...

enum class ReadOutcome {
    Read,
    Missing,  // no such file (a caller may have a quiet fallback for that)
    Refused   // anything else: `error` says what and names the file
};

ReadOutcome ReadRegularFile(const std::string& path, FileKind kind, std::string& out,
                            std::string& error);

// A token of a file quoted in a message: at most `max` bytes of it, then how long it was.
std::string CutToken(const std::string& token, size_t max = 40);

}  // namespace Tavrik::Engine
