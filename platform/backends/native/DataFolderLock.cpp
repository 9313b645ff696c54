#include "platform/backends/native/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Tavrik::Engine {

DataFolderLock::DataFolderLock(const std::string& dir) : path_(dir + "/runner.lock") {
    bool writable = true;
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A lock needs no write access: a folder that cannot be written still is owned.
        writable = false;
        fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd_ < 0) {
        detail_ = std::strerror(errno);
        return;
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        if (e == EWOULDBLOCK) {
            state_ = State::HeldByOther;
            char buf[32] = {};
            ssize_t n = pread(fd_, buf, sizeof buf - 1, 0);
            for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i)
                detail_ += buf[i];
        } else {
            detail_ = std::strerror(e);
        }
        close(fd_);
        fd_ = -1;
        return;
    }
    state_ = State::Owned;
    if (writable) {
        std::string pid = std::to_string(getpid()) + "\n";
        if (ftruncate(fd_, 0) == 0 && pwrite(fd_, pid.data(), pid.size(), 0) < 0) {
            // The id is only for the message: a lock without it still holds.
        }
    }
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace Tavrik::Engine
