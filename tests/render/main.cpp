// The render tests' own entry point: like every other test program, except that
// a run whose window tests found no display ends with kSkippedExitCode, which
// CTest reports as skipped (a passing headless part does not hide them).
#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#include "render/RenderFixture.h"

int main(int argc, char** argv) {
    doctest::Context context(argc, argv);
    int status = context.run();
    if (context.shouldExit() || status != 0) return status;
    return Tavrik::Testing::WindowTestsSkipped() ? Tavrik::Testing::kSkippedExitCode : 0;
}
