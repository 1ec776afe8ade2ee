# Read by ctest (see TfSuiteTests.cmake): lists the suites of one test
# binary, writes their tests to TF_SUITE_LIST and includes it.
if(NOT EXISTS "${TF_SUITE_BINARY}")
  # An unbuilt binary shows as one failing test instead of none at all.
  add_test("${TF_SUITE_TARGET}_NOT_BUILT" "${TF_SUITE_TARGET}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${TF_SUITE_LIST}" OR "${TF_SUITE_BINARY}" IS_NEWER_THAN "${TF_SUITE_LIST}")
  execute_process(COMMAND "${TF_SUITE_BINARY}" --gtest_list_tests
    WORKING_DIRECTORY "${TF_SUITE_DIRECTORY}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE listed)
  if(NOT listed EQUAL 0)
    message(FATAL_ERROR "${TF_SUITE_TARGET} could not list its tests (${listed}):\n${listing}\n${listing_errors}")
  endif()
  # A suite line ends its name with a dot (typed suites add "  # TypeParam"
  # after it); its tests follow, indented by two spaces.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(count_${suite} 0)
    elseif(suite AND line MATCHES "^  [^ ]")
      math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
  endforeach()
  set(out "")
  foreach(suite IN LISTS suites)
    if(count_${suite} EQUAL 0)
      continue()
    endif()
    math(EXPR timeout "${TF_SUITE_TIMEOUT} * ${count_${suite}}")
    # Named with the binary too: suites of one name live in several.
    set(name "${TF_SUITE_TARGET}/${suite}")
    string(APPEND out "add_test([=[${name}]=] [=[${TF_SUITE_BINARY}]=] [=[--gtest_filter=${suite}.*]=])\n")
    # ctest reads this file without the project's policies: no IN_LIST.
    list(FIND TF_SUITE_LONG "${name}" long)
    set(cost 0)
    if(TF_SUITE_PROCESSORS GREATER 1 OR long GREATER -1)
      set(cost 1000)
    endif()
    string(APPEND out "set_tests_properties([=[${name}]=] PROPERTIES TIMEOUT ${timeout} "
      "PROCESSORS ${TF_SUITE_PROCESSORS} COST ${cost} ENVIRONMENT TF_TEST_TIMEOUT=${TF_SUITE_TIMEOUT} "
      "WORKING_DIRECTORY [=[${TF_SUITE_DIRECTORY}]=])\n")
  endforeach()
  file(WRITE "${TF_SUITE_LIST}" "${out}")
endif()
include("${TF_SUITE_LIST}")
