/*
 * Reads a whole file into memory under a byte cap chosen by its kind, and builds the error texts
 * for when that fails. ReadRegularFile opens the path, checks the open descriptor, then reads to
 * the end while counting against the cap from MaxFileBytes. On any outcome but Read, the output is
 * empty and the error is set.
 */
#include "platform/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Tavrik::Engine {

uint64_t MaxFileBytes(FileKind kind) {
    switch (kind) {
        case FileKind::Data:
            return 1u << 20;  // the largest shipped one is a few kilobytes
        case FileKind::Font:
            return 32u << 20;
        case FileKind::FontCache:
            return 80u << 20;  // a 4096-square atlas and its tables
        case FileKind::InputScript:
            return 64u << 20;  // about an hour of recorded play
    }
    return 1u << 20;
}

const char* FileKindName(FileKind kind) {
    switch (kind) {
        case FileKind::Data:
            return "a data file";
        case FileKind::Font:
            return "a font";
        case FileKind::FontCache:
            return "a font atlas cache";
        case FileKind::InputScript:
            return "an input script";
    }
    return "a file";
}

ReadOutcome ReadRegularFile(const std::string& path, FileKind kind, std::string& out,
                            std::string& error) {
    out.clear();
    error.clear();
    // Non-blocking: opening a pipe with no writer must not wait for one.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Copied first, because building the message may change errno before the test for ENOENT.
        int e = errno;
        error = "cannot open " + path + " (" + std::strerror(e) + ")";
        return e == ENOENT ? ReadOutcome::Missing : ReadOutcome::Refused;
    }
    struct stat st {};
    uint64_t cap = MaxFileBytes(kind);
    // Asks the descriptor, not the path, so the file checked is the one read even if the path is
    // replaced meanwhile.
    if (fstat(fd, &st) != 0) {
        error = "cannot read " + path + " (" + std::strerror(errno) + ")";
    } else if (S_ISDIR(st.st_mode)) {
        error = path + " is a folder, not a file";
    } else if (!S_ISREG(st.st_mode)) {
        error = path + " is not a regular file (a device, a pipe or a socket)";
    } else if (static_cast<uint64_t>(st.st_size) > cap) {
        error = path + " is " + std::to_string(st.st_size) + " bytes, more than the " +
                std::to_string(cap) + " read for " + FileKindName(kind);
    }
    // The error text doubles as the flag that a check above failed.
    if (!error.empty()) {
        close(fd);
        return ReadOutcome::Refused;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t have = 0;
    for (;;) {
        // One byte of room past the size: a file that grows while read shows it.
        if (have == out.size()) {
            // One byte over the cap is proof enough: a Data file that keeps growing stops at
            // 1048577 bytes and is refused below.
            if (have >= cap + 1) break;
            out.resize(static_cast<size_t>(std::min<uint64_t>(cap + 1, have + 65536)));
        }
        ssize_t n = read(fd, out.data() + have, out.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read " + path + " (" + std::strerror(errno) + ")";
            close(fd);
            out.clear();
            return ReadOutcome::Refused;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    close(fd);
    // Drops the spare room, and the unread tail if the file shrank after its size was taken.
    out.resize(have);
    if (have > cap) {
        error = path + " is more than the " + std::to_string(cap) + " bytes read for " +
                FileKindName(kind);
        out.clear();
        return ReadOutcome::Refused;
    }
    return ReadOutcome::Read;
}

std::string CutToken(const std::string& token, size_t max) {
    if (token.size() <= max) return token;
    // Cut at a character's start, never inside one.
    size_t cut = max;
    // UTF-8 continuation bytes look like 10xxxxxx. With max 40 and a two-byte character at bytes
    // 39 and 40, cut steps back to 39 and the whole character is dropped.
    while (cut > 0 && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80)
        --cut;
    return token.substr(0, cut) + "... (" + std::to_string(token.size()) + " bytes)";
}

}  // namespace Tavrik::Engine
