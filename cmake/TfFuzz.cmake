# libFuzzer targets (TF_FUZZ=ON, preset "fuzz").
#
# Every *Fuzz.cpp in a library folder becomes one program named after its
# file, linked against the library of that folder. The whole tree is built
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

# The library that a fuzz source in `dir` (relative to the source root) drives.
function(tf_fuzz_library out dir)
  set(lib "")
  if(dir MATCHES "^core/([a-z]+)")
    string(SUBSTRING "${CMAKE_MATCH_1}" 0 1 first)
    string(TOUPPER "${first}" first)
    string(SUBSTRING "${CMAKE_MATCH_1}" 1 -1 rest)
    set(lib TfCore${first}${rest})
  elseif(dir MATCHES "^crdt")
    set(lib TfCrdt)
  elseif(dir MATCHES "^server")
    set(lib TfServer)
  elseif(dir MATCHES "^platform")
    set(lib TfPlatform)
  endif()
  set(${out} ${lib} PARENT_SCOPE)
endfunction()

# Makes the programs and writes their list for scripts/fuzz: one line per
# target, its name and its program.
function(tf_fuzz_targets)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}"
    "${PROJECT_SOURCE_DIR}/core/*Fuzz.cpp" "${PROJECT_SOURCE_DIR}/crdt/*Fuzz.cpp"
    "${PROJECT_SOURCE_DIR}/server/*Fuzz.cpp" "${PROJECT_SOURCE_DIR}/platform/*Fuzz.cpp")
  list(SORT sources)
  set(list_text "")
  add_custom_target(TfFuzz)
  foreach(src IN LISTS sources)
    get_filename_component(name "${src}" NAME_WE)
    get_filename_component(dir "${src}" DIRECTORY)
    tf_fuzz_library(lib "${dir}")
    if(NOT lib OR NOT TARGET ${lib})
      message(FATAL_ERROR "${src}: no library to link the fuzz target against")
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
