#pragma once
// A fresh directory under the system's temp folder, removed with everything in it
// when the test ends.
#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include <unistd.h>

namespace Tavrik::Testing {

class TempDir {
  public:
    // The name takes a random part besides the process number: in the browser build every
    // program has the same process number, and test programs run side by side (two
    // checkouts' suites on one machine) would share and delete each other's folders.
    TempDir() {
        static std::atomic<int> counter{0};
        static std::random_device random;
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = (base / ("tavrik-test-" + std::to_string(getpid()) + "-" +
                             std::to_string(random()) + "-" + std::to_string(counter++)))
                        .string();
            if (std::filesystem::create_directory(path_, ec)) return;
        }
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
