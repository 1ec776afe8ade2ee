# tf_suite_tests(target TIMEOUT seconds [PROCESSORS n] WORKING_DIRECTORY dir)
#
# One ctest test per test suite of a Google Test binary, run as
# `target --gtest_filter=Suite.*`. The suites are listed when ctest starts
# (again whenever the binary is newer than the list), as gtest_discover_tests
# does for single tests. A suite shares one process: starting a sanitized Qt
# binary costs more than most of its tests, so this keeps the run's time to
# the tests' own. TIMEOUT is per test: the test main's watchdog ends the
# process when one test passes it (TF_TEST_TIMEOUT), and ctest's own limit
# for the suite is that once per test it holds.
#
# ctest starts the costliest tests first, and without the times of an
# earlier run (a fresh clone) it takes them in the order they were added. A
# suite that needs several processors would then wait until the queue is
# nearly empty and run alone at the end; those, and the suites below, which
# take the longest under the sanitizers, are started first.
set(tf_long_suites
  TfCrdtTest/DocumentRoundTripTest
  TfAppAutomationTest/StepsRun
  TfAppAutomationTest/SnapshotRun
  TfAppAutomationTest/PageStepsRun
  TfCoreStoreTest/StoreSmartListsBesideAWriter
  TfAppPageTest/PageOpening
  TfServerTest/TfServerProcess
  TfServerTest/LongWork
  TfAppAutomationTest/DueStepsRun)

function(tf_suite_tests target)
  cmake_parse_arguments(ARG "" "TIMEOUT;PROCESSORS;WORKING_DIRECTORY" "" ${ARGN})
  if(NOT ARG_PROCESSORS)
    set(ARG_PROCESSORS 1)
  endif()
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(TF_SUITE_BINARY \"$<TARGET_FILE:${target}>\")
set(TF_SUITE_TARGET \"${target}\")
set(TF_SUITE_LIST \"${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake\")
set(TF_SUITE_TIMEOUT ${ARG_TIMEOUT})
set(TF_SUITE_PROCESSORS ${ARG_PROCESSORS})
set(TF_SUITE_DIRECTORY \"${ARG_WORKING_DIRECTORY}\")
set(TF_SUITE_LONG \"${tf_long_suites}\")
include(\"${PROJECT_SOURCE_DIR}/cmake/TfSuiteDiscovery.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
