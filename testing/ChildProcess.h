#pragma once

// A test that needs a real process of its own (to kill it, say) starts its
// binary again with TF_TEST_CHILD naming a child defined here; that process
// then runs the child instead of the tests, and ctest never lists it.
//
//     TF_TEST_CHILD(TicksAndWaits) { ...; return 0; }

namespace tf::testing {

inline constexpr const char* childVariable = "TF_TEST_CHILD";

using ChildMain = int (*)();

bool registerChild(const char* name, ChildMain main);
// The child that TF_TEST_CHILD names, or null when it names none.
ChildMain childToRun();

} // namespace tf::testing

#define TF_TEST_CHILD(name)                                                                                            \
    static int tfTestChild_##name();                                                                                   \
    [[maybe_unused]] static const bool tfTestChildRegistered_##name =                                                  \
        ::tf::testing::registerChild(#name, &tfTestChild_##name);                                                      \
    static int tfTestChild_##name()
