#pragma once

// Test code only. A test that needs a tool scripts/deps installs (Xvfb,
// dbus-daemon, Node.js, a Secret Service, an audio server, the shared traces)
// skips without it on a developer's machine; under CI=true the tool's absence
// is a fault of the set-up, so the test fails instead of hiding behind a skip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace tf::testing {

inline bool everyToolRequired()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

} // namespace tf::testing

// Returns from the test (or its SetUp) when `tool` is missing: a failure
// under CI=true, a skip elsewhere.
// Give it braces of its own under an if: it holds an if and an else.
#define TF_SKIP_WITHOUT_TOOL(tool)                                                                              \
    if (!::tf::testing::everyToolRequired())                                                                    \
        GTEST_SKIP() << "no " << (tool);                                                                        \
    else                                                                                                        \
        GTEST_FAIL() << (tool) << " is missing; scripts/deps installs it"
