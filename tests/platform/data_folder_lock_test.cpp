/*
 * Checks across two real processes that a data folder has one owner at a time. A forked child
 * takes the lock and reports its state through a pipe, the parent is refused, and after the child
 * is killed the parent can take it.
 */
#ifndef __EMSCRIPTEN__
#include <doctest/doctest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "TempDir.h"
#include "platform/backends/native/DataFolderLock.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TempDir;

TEST_CASE("one process owns a data folder until it ends, however it ends") {
    TempDir dir;
    int fds[2];
    REQUIRE(pipe(fds) == 0);
    pid_t child = fork();
    REQUIRE(child >= 0);
    if (child == 0) {
        close(fds[0]);
        // Ends the child after 30 seconds if the parent fails before killing it.
        alarm(30);
        DataFolderLock lock(dir.Path());
        char state = static_cast<char>(lock.GetState());
        if (write(fds[1], &state, 1) != 1) _exit(3);
        pause();
        _exit(0);
    }
    // With the parent's write end closed, the read below returns 0 instead of blocking if the
    // child dies without reporting.
    close(fds[1]);
    char state = -1;
    REQUIRE(read(fds[0], &state, 1) == 1);
    close(fds[0]);
    CHECK(state == static_cast<char>(DataFolderLock::State::Owned));
    {
        DataFolderLock second(dir.Path());
        CHECK(second.GetState() == DataFolderLock::State::HeldByOther);
        CHECK(second.Detail() == std::to_string(child));
    }
    kill(child, SIGKILL);  // no clean-up runs: the system lets the lock go
    // Waits until the child is really gone; otherwise the next lock could still find it held.
    waitpid(child, nullptr, 0);
    DataFolderLock after(dir.Path());
    CHECK(after.GetState() == DataFolderLock::State::Owned);
    DataFolderLock again(dir.Path());  // a second lock in the owner's own process
    CHECK(again.GetState() == DataFolderLock::State::HeldByOther);

    DataFolderLock nowhere(dir / "no/such/folder");
    CHECK(nowhere.GetState() == DataFolderLock::State::Failed);
    CHECK(nowhere.Detail() == "No such file or directory");
}
#endif
