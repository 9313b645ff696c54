#pragma once
// Window tests that find no display mark the run as skipped: every test program then
// ends with kSkippedExitCode, which CTest reports as skipped rather than passed (a
// passing headless part does not hide them).
namespace Tavrik::Testing {

constexpr int kSkippedExitCode = 77;
inline bool& WindowTestsSkipped() {
    static bool skipped = false;
    return skipped;
}

}  // namespace Tavrik::Testing
