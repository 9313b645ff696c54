#pragma once
// A fresh directory under the system's temp folder, removed with everything in it
// when the test ends.
#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace Tavrik::Testing {

class TempDir {
  public:
    TempDir() {
        static std::atomic<int> counter{0};
        std::error_code ec;
        path_ = (std::filesystem::temp_directory_path(ec) /
                 ("tavrik-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
                    .string();
        std::filesystem::remove_all(path_, ec);
        std::filesystem::create_directories(path_, ec);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

}  // namespace Tavrik::Testing
