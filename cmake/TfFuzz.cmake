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
# drives; a program missing from the table stops the configuration.
set(tf_fuzz_programs
  "JSONValueFuzz:TfCoreModel"
  "PhoenixClientFuzz:TfCoreNet"
  "RowCodingFuzz:TfCoreStore"
  "DocumentFuzz:TfCrdt"
  "DocumentHistoryFuzz:TfCrdt"
  "ServerRequestFuzz:TfServer"
  "ChannelSocketFuzz:TfServer"
)

function(tf_fuzz_library out name)
  set(lib "")
  foreach(entry IN LISTS tf_fuzz_programs)
    string(REPLACE ":" ";" fields "${entry}")
    list(GET fields 0 program)
    if(program STREQUAL name)
      list(GET fields 1 lib)
    endif()
  endforeach()
  set(${out} ${lib} PARENT_SCOPE)
endfunction()

# Makes the programs and writes their list for scripts/fuzz: one line per
# target, its name and its program.
function(tf_fuzz_targets)
  file(GLOB sources CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/testing/fuzz/*Fuzz.cpp")
  list(SORT sources)
  set(list_text "")
  add_custom_target(TfFuzz)
  foreach(src IN LISTS sources)
    get_filename_component(name "${src}" NAME_WE)
    tf_fuzz_library(lib "${name}")
    if(NOT lib OR NOT TARGET ${lib})
      message(FATAL_ERROR "${src}: no library to link the fuzz target against (see tf_fuzz_programs)")
    endif()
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

function(tf_fuzz_replays)
  file(GLOB sources CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/testing/fuzz/*Fuzz.cpp")
  list(SORT sources)
  foreach(src IN LISTS sources)
    get_filename_component(name "${src}" NAME_WE)
    tf_fuzz_library(lib "${name}")
    if(NOT lib OR NOT TARGET ${lib})
      message(FATAL_ERROR "${src}: no library to link the fuzz target against (see tf_fuzz_programs)")
    endif()
    set(program ${name}Replay)
    add_executable(${program} "${PROJECT_SOURCE_DIR}/${src}" "${PROJECT_SOURCE_DIR}/testing/fuzz/FuzzReplay.cpp")
    target_link_libraries(${program} PRIVATE ${lib})
    tf_warnings(${program})
    set(seeds "${PROJECT_SOURCE_DIR}/testing/fuzz/${name}")
    set(args --mutations ${TF_FUZZ_REPLAY_MUTATIONS})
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
