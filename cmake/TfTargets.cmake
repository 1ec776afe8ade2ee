# Shared helpers for our own targets.
#
# Each library folder collects its sources by glob: every *.cpp that is not a
# test (*Test.cpp), a fuzz target (*Fuzz.cpp) or a program entry (main.cpp)
# goes into the library; every *Test.cpp goes into the library's one test
# binary. New files therefore need no CMake edits.

# Precompiled headers (TF_PRECOMPILED_HEADERS, the ci preset): the system
# headers nearly every unit reads, parsed once per target instead of once
# per unit; they make up most of what a unit's compiler reads. Only system
# headers, so that a missing include of our own still fails; the alone check
# and the other presets build without them.
set(tf_pch_std <algorithm> <array> <chrono> <cmath> <cstdint> <cstring> <deque> <exception> <functional>
  <limits> <map> <memory> <optional> <set> <span> <stdexcept> <string> <tuple> <unordered_map> <utility>
  <variant> <vector>)
set(tf_pch_qt <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QObject> <QPointer>
  <QRegularExpression> <QSet> <QString> <QStringList> <QTimeZone> <QUrl>)
set(tf_pch_widgets <QApplication> <QLabel> <QPainter> <QWidget>)
set(tf_pch_tests <gmock/gmock.h> <gtest/gtest.h>)

# tf_precompiled(target [QT] [WIDGETS] [TESTS]): which sets `target` reads.
# Targets reading the same sets share one precompiled header, made by a
# target of its own with only the definitions the sets' libraries bring:
# the compiler takes a header made without a target's other definitions,
# never one made with definitions the target lacks.
function(tf_precompiled target)
  if(NOT TF_PRECOMPILED_HEADERS)
    return()
  endif()
  cmake_parse_arguments(ARG "QT;WIDGETS;TESTS" "" "OPTIONS" ${ARGN})
  set(sets "")
  foreach(set QT WIDGETS TESTS)
    if(ARG_${set})
      list(APPEND sets ${set})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES TF_PRECOMPILED_SETS "${sets}")
  set(headers ${tf_pch_std})
  set(libs "")
  set(key Std)
  if(ARG_QT OR ARG_WIDGETS)
    list(APPEND headers ${tf_pch_qt})
    list(APPEND libs Qt6::Core)
    string(APPEND key Qt)
  endif()
  if(ARG_WIDGETS)
    list(APPEND headers ${tf_pch_widgets})
    list(APPEND libs Qt6::Widgets)
    string(APPEND key Widgets)
  endif()
  if(ARG_TESTS)
    list(APPEND headers ${tf_pch_tests})
    list(APPEND libs GTest::gmock)
    string(APPEND key Tests)
  endif()
  foreach(option IN LISTS ARG_OPTIONS)
    string(MAKE_C_IDENTIFIER "${option}" word)
    string(APPEND key ${word})
  endforeach()
  set(shared TfPrecompiled${key})
  if(NOT TARGET ${shared})
    set(stub "${PROJECT_BINARY_DIR}/precompiled/${shared}.cpp")
    file(CONFIGURE OUTPUT "${stub}" CONTENT "// Makes the precompiled header ${shared}.\n")
    add_library(${shared} OBJECT "${stub}")
    target_link_libraries(${shared} PRIVATE ${libs})
    target_compile_options(${shared} PRIVATE ${ARG_OPTIONS})
    set_target_properties(${shared} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    tf_warnings(${shared})
    target_precompile_headers(${shared} PRIVATE ${headers})
  endif()
  set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${shared})
endfunction()

# tf_compile_options(target options...): options that change what the
# compiler makes of the system headers (an -O level, -pthread), with the
# precompiled header made the same way.
function(tf_compile_options target)
  target_compile_options(${target} PRIVATE ${ARGN})
  get_property(precompiled TARGET ${target} PROPERTY TF_PRECOMPILED_SETS SET)
  if(precompiled)
    get_target_property(sets ${target} TF_PRECOMPILED_SETS)
    tf_precompiled(${target} ${sets} OPTIONS ${ARGN})
  endif()
endfunction()

function(tf_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(TF_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A test binary's files share a unity source when TF_UNITY_TESTS is on, so
# names at file scope must differ between the files of one binary.
function(tf_test_binary target)
  tf_warnings(${target})
  if(TF_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    # A fixture in an unnamed namespace is fine in a test's own file; in a
    # unity source that file is no longer the main one, and GCC would warn.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    tf_alone_check(${target} SHARED_PCH)
  endif()
endfunction()

function(tf_collect out_sources out_tests dir)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(sources "")
  set(tests "")
  foreach(f IN LISTS all)
    get_filename_component(name "${f}" NAME)
    if(name MATCHES "Test\\.cpp$")
      list(APPEND tests "${f}")
    elseif(name MATCHES "Fuzz\\.cpp$" OR name STREQUAL "main.cpp")
    else()
      list(APPEND sources "${f}")
    endif()
  endforeach()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${dir}/*.h")
  set(${out_sources} ${sources} ${headers} PARENT_SCOPE)
  set(${out_tests} ${tests} PARENT_SCOPE)
endfunction()

# tf_library(NAME dir LIBS ... TEST_LIBS ... [TEST_TIMEOUT seconds]
#            [EXCLUDE subfolder ...])
# EXCLUDE leaves subfolders of dir out, for a library of their own.
function(tf_library name dir)
  cmake_parse_arguments(ARG "" "TEST_TIMEOUT" "LIBS;TEST_LIBS;EXCLUDE" ${ARGN})
  if(NOT ARG_TEST_TIMEOUT)
    set(ARG_TEST_TIMEOUT 60)
  endif()
  tf_collect(sources tests "${dir}")
  tf_collect(all_sources unused "${dir}")
  foreach(folder IN LISTS ARG_EXCLUDE)
    foreach(list_name sources tests all_sources)
      list(FILTER ${list_name} EXCLUDE REGEX "^${dir}/${folder}/")
    endforeach()
  endforeach()
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    return()
  endif()
  add_library(${name} ${TF_LIBRARY_TYPE} ${all_sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  tf_warnings(${name})
  # Every library of ours but the document engine stands on Qt.
  set(uses "")
  foreach(lib IN LISTS ARG_LIBS)
    if(lib MATCHES "^Qt6::Widgets$")
      list(APPEND uses WIDGETS)
    elseif(lib MATCHES "^(Qt6::|QCoro6::|Tf)" AND NOT lib STREQUAL "TfCrdt")
      list(APPEND uses QT)
    endif()
  endforeach()
  list(REMOVE_DUPLICATES uses)
  tf_precompiled(${name} ${uses})
  if(tests)
    add_executable(${name}Test ${tests})
    target_link_libraries(${name}Test PRIVATE ${name} TfTestMain GTest::gmock ${ARG_TEST_LIBS})
    tf_test_binary(${name}Test)
    tf_precompiled(${name}Test QT ${uses} TESTS)
    tf_suite_tests(${name}Test TIMEOUT ${ARG_TEST_TIMEOUT} WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
endfunction()

# tf_own_pool(target dir...): `target` builds only once no source of the
# folders runs background work on Qt's global pool (cmake/TfOwnPool.cmake),
# checked again whenever a file there changes.
function(tf_own_pool target)
  set(files "")
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.h" "${dir}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  list(JOIN ARGN "," dirs)
  set(script "${PROJECT_SOURCE_DIR}/cmake/TfOwnPool.cmake")
  add_custom_command(OUTPUT ${target}-own-pool.stamp
    COMMAND ${CMAKE_COMMAND} "-DDIRS=${dirs}" -P "${script}"
    COMMAND ${CMAKE_COMMAND} -E touch ${target}-own-pool.stamp
    DEPENDS ${files} "${script}"
    COMMENT "Checking that ${target}'s work stays off Qt's global pool")
  add_custom_target(${target}OwnPool DEPENDS ${target}-own-pool.stamp)
  add_dependencies(${target} ${target}OwnPool)
endfunction()

# tf_layers(target dir ORDER top-down|bottom-up [SECTION heading] [IGNORE folder]):
# `target` builds only once no folder of `dir` includes one drawn above or
# beside it in dir/README.md (cmake/TfLayers.cmake), checked again whenever
# a file there or the drawing changes.
function(tf_layers target dir)
  cmake_parse_arguments(ARG "" "ORDER;SECTION;IGNORE" "" ${ARGN})
  get_filename_component(tree "${dir}" NAME)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${dir}/*/*.h" "${dir}/*/*.cpp")
  if(ARG_IGNORE)
    list(FILTER files EXCLUDE REGEX "^${dir}/${ARG_IGNORE}/")
  endif()
  set(script "${PROJECT_SOURCE_DIR}/cmake/TfLayers.cmake")
  add_custom_command(OUTPUT ${tree}-layers.stamp
    COMMAND ${CMAKE_COMMAND} "-DDIR=${dir}" "-DORDER=${ARG_ORDER}" "-DSECTION=${ARG_SECTION}"
      "-DIGNORE=${ARG_IGNORE}" -P "${script}"
    COMMAND ${CMAKE_COMMAND} -E touch ${tree}-layers.stamp
    DEPENDS ${files} "${dir}/README.md" "${script}"
    COMMENT "Checking the layers of ${tree}/")
  add_custom_target(${target}Layers DEPENDS ${tree}-layers.stamp)
  add_dependencies(${target} ${target}Layers)
endfunction()
