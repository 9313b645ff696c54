// Every test program's entry point: doctest's, except that a run whose window tests
// found no display ends with kSkippedExitCode (see Skipped.h).
#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#include "support/Skipped.h"

int main(int argc, char** argv) {
    doctest::Context context(argc, argv);
    int status = context.run();
    if (context.shouldExit() || status != 0) return status;
    return Tavrik::Testing::WindowTestsSkipped() ? Tavrik::Testing::kSkippedExitCode : 0;
}
