#pragma once
// Caps how large this process may make any file for its scope: a full disk for the
// writes in it (they fail with EFBIG; the signal that would end the process is
// ignored). Native only.
#include <signal.h>
#include <sys/resource.h>

namespace Tavrik::Testing {

class FileSizeCap {
  public:
    explicit FileSizeCap(rlim_t bytes) {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit cap = saved_;
        cap.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &cap);
    }
    ~FileSizeCap() { setrlimit(RLIMIT_FSIZE, &saved_); }
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

  private:
    rlimit saved_{};
};

}  // namespace Tavrik::Testing
