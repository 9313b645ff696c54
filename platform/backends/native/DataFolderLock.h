#pragma once
// One process at a time owns a data folder: two runners on one store would each
// answer from their own values and write them back over the other's. The owner
// holds an exclusive lock on <dir>/runner.lock (its process id inside, for the
// message a second launch shows); the system lets it go when the process ends,
// however it ends. The file itself stays.
#include <string>

namespace Tavrik::Engine {

class DataFolderLock {
  public:
    enum class State {
        Owned,        // this process owns the folder
        HeldByOther,  // another process does: `Detail` is its process id, if it wrote one
        Failed        // no lock could be taken (`Detail` says why): ownership is unknown
    };

    explicit DataFolderLock(const std::string& dir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State GetState() const { return state_; }
    const std::string& Detail() const { return detail_; }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    int fd_ = -1;
    State state_ = State::Failed;
    std::string detail_;
};

}  // namespace Tavrik::Engine
