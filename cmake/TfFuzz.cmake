# libFuzzer targets (TF_FUZZ=ON, preset "fuzz").
#
# Every testing/fuzz/*Fuzz.cpp becomes one program named after its file,
# linked against the library it drives. The whole tree is built
# with coverage and the sanitizers; only the programs link libFuzzer's main.
# An undefined-behaviour report stops the run like a crash, so that a finding
# is never printed and lost.
#
# Qt and QCoro come from Debian, built with GCC: we link them as C++
# libraries over the same standard library (libstdc++, clang's default here).
# Clang 16, the newest Debian 12 offers, instruments coroutine bodies;
# clang 14 fails on them with "Cannot represent a difference across
# sections".

set(TF_FUZZ_MIN_CLANG 16)

function(tf_fuzz_flags)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang"
      OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS ${TF_FUZZ_MIN_CLANG})
    message(FATAL_ERROR "TF_FUZZ needs clang ${TF_FUZZ_MIN_CLANG} or newer "
      "(found ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}); use the preset \"fuzz\"")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=address,undefined)
endfunction()

# The fuzz programs live in testing/fuzz/, beside their seeds, so that no
# library folder holds test code. Each is named here with the library it
# drives, and for the replays below with how many mutations of its seeds a
# test run tries when one input costs far more than a millisecond; a program
# missing from the table stops the configuration.
set(tf_fuzz_programs
  "JSONValueFuzz:TfCoreModel"
  "PhoenixClientFuzz:TfCoreNet"
  "RowCodingFuzz:TfCoreStore"
  "DocumentFuzz:TfCrdt"
  "DocumentHistoryFuzz:TfCrdt:40"
  "ServerRequestFuzz:TfServer"
  "ChannelSocketFuzz:TfServer"
)

function(tf_fuzz_entry name field out)
  set(value "")
  foreach(entry IN LISTS tf_fuzz_programs)
    string(REPLACE ":" ";" fields "${entry}")
    list(GET fields 0 program)
    list(LENGTH fields count)
    if(program STREQUAL name AND count GREATER field)
      list(GET fields ${field} value)
    endif()
  endforeach()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# The library a program drives; a program missing from the table stops the
# configuration.
function(tf_fuzz_library out name src)
  tf_fuzz_entry(${name} 1 lib)
  if(NOT lib OR NOT TARGET ${lib})
    message(FATAL_ERROR "${src}: no library to link the fuzz target against (see tf_fuzz_programs)")
  endif()
  set(${out} ${lib} PARENT_SCOPE)
endfunction()

# Every testing/fuzz/*Fuzz.cpp, in name order.
function(tf_fuzz_sources out)
  file(GLOB sources CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/testing/fuzz/*Fuzz.cpp")
  list(SORT sources)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Makes the programs and writes their list for scripts/fuzz: one line per
# target, its name and its program.
function(tf_fuzz_targets)
  tf_fuzz_sources(sources)
  set(list_text "")
  add_custom_target(TfFuzz)
  foreach(src IN LISTS sources)
    get_filename_component(name "${src}" NAME_WE)
    tf_fuzz_library(lib "${name}" "${src}")
    add_executable(${name} "${PROJECT_SOURCE_DIR}/${src}")
    target_link_libraries(${name} PRIVATE ${lib})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    tf_warnings(${name})
    add_dependencies(TfFuzz ${name})
    string(APPEND list_text "${name} $<TARGET_FILE:${name}>\n")
  endforeach()
  file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/fuzz-targets.txt" CONTENT "${list_text}")
endfunction()

# Without TF_FUZZ, each target is built with the ordinary compiler and the
# test run's flags, linked with testing/fuzz/FuzzReplay.cpp for a main, and
# run by ctest over its seeds and a fixed series of their mutations: every
# target compiles and runs on each test run without a second tree.
set(TF_FUZZ_REPLAY_MUTATIONS 2000)

# FuzzedDataProvider.h comes with clang's libFuzzer runtime; the replays
# read it from a folder of its own, so that none of clang's other headers
# stands in for the compiler's own.
function(tf_fuzz_data_provider out)
  file(GLOB found "/usr/lib/llvm-${TF_FUZZ_MIN_CLANG}/lib/clang/*/include/fuzzer/FuzzedDataProvider.h")
  if(NOT found)
    if("$ENV{CI}" STREQUAL "true")
      message(FATAL_ERROR "fuzz replays: no FuzzedDataProvider.h of clang ${TF_FUZZ_MIN_CLANG} (scripts/deps installs it)")
    endif()
    message(STATUS "fuzz replays: no FuzzedDataProvider.h of clang ${TF_FUZZ_MIN_CLANG}; the targets that read it are not built")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  list(GET found 0 header)
  set(dir "${PROJECT_BINARY_DIR}/fuzz-replay-include")
  configure_file("${header}" "${dir}/fuzzer/FuzzedDataProvider.h" COPYONLY)
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

function(tf_fuzz_replays)
  tf_fuzz_data_provider(provider)
  tf_fuzz_sources(sources)
  foreach(src IN LISTS sources)
    get_filename_component(name "${src}" NAME_WE)
    tf_fuzz_library(lib "${name}" "${src}")
    set(program ${name}Replay)
    file(STRINGS "${PROJECT_SOURCE_DIR}/${src}" wants REGEX "fuzzer/FuzzedDataProvider.h")
    if(wants AND NOT provider)
      continue()
    endif()
    add_executable(${program} "${PROJECT_SOURCE_DIR}/${src}" "${PROJECT_SOURCE_DIR}/testing/fuzz/FuzzReplay.cpp")
    target_link_libraries(${program} PRIVATE ${lib})
    if(wants)
      target_include_directories(${program} SYSTEM PRIVATE "${provider}")
    endif()
    tf_warnings(${program})
    set(seeds "${PROJECT_SOURCE_DIR}/testing/fuzz/${name}")
    tf_fuzz_entry(${name} 2 mutations)
    if(NOT mutations)
      set(mutations ${TF_FUZZ_REPLAY_MUTATIONS})
    endif()
    set(args --mutations ${mutations})
    if(EXISTS "${seeds}.dict")
      list(APPEND args --dict "${seeds}.dict")
    endif()
    if(IS_DIRECTORY "${seeds}")
      list(APPEND args "${seeds}")
    endif()
    # The working folder keeps stray files of a target out of the tree.
    add_test(NAME ${name}.SeedsAndMutationsRunClean COMMAND ${program} ${args}
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endforeach()
endfunction()
