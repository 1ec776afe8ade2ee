# The alone check (target TfAloneCheck): every test file and every test
# header compiles on its own. Unity batches of tests (TF_UNITY_TESTS) let a
# file lean on what an earlier file of its batch included or declared; the
# check reads each file by itself, syntax only, with the settings of the
# binary it belongs to. scripts/test builds it; the default build does not.

add_custom_target(TfAloneCheck)

# tf_alone_check(target [SHARED_PCH | OWN_PCH]): each source of `target`
# read on its own. SHARED_PCH: with the system headers `target` precompiles,
# which reads a file in about a third of the time; a missing system include
# then shows only in the builds without them (release and dev). OWN_PCH: the
# same for a target that is never built.
function(tf_alone_check target)
  cmake_parse_arguments(ARG "SHARED_PCH;OWN_PCH" "" "" ${ARGN})
  # Once the folder is read: the binary names its headers and its batches
  # after this call.
  cmake_language(EVAL CODE
    "cmake_language(DEFER CALL tf_alone_sources ${target} ${ARG_SHARED_PCH} ${ARG_OWN_PCH})")
endfunction()

function(tf_alone_sources target shared_pch own_pch)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  tf_alone_hidden(sources ${target} ${own_pch})
  if(NOT sources)
    return()
  endif()
  set(alone ${target}Alone)
  add_library(${alone} OBJECT EXCLUDE_FROM_ALL ${sources})
  tf_alone_settings(${alone} ${target})
  # The binary's own moc output ("FooTest.moc") is read from where it lies.
  get_target_property(binary_dir ${target} BINARY_DIR)
  target_include_directories(${alone} PRIVATE "${binary_dir}/${target}_autogen/include")
  add_dependencies(${alone} ${target}_autogen)
  if(shared_pch AND TF_PRECOMPILED_HEADERS)
    get_target_property(shared ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    target_precompile_headers(${alone} REUSE_FROM ${shared})
  elseif(own_pch)
    tf_precompiled(${alone} QT WIDGETS)
  endif()
  add_dependencies(TfAloneCheck ${alone})
endfunction()

# Of a built binary's sources, those that its unity batches could hide: a
# batch reads its first file with nothing of the others before it, with the
# binary's settings and precompiled headers, as the check would; a binary
# without batches reads every file on its own.
function(tf_alone_hidden out target never_built)
  if(never_built)
    return()
  endif()
  get_target_property(unity ${target} UNITY_BUILD)
  if(NOT unity)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  get_target_property(size ${target} UNITY_BUILD_BATCH_SIZE)
  set(hidden "")
  set(index 0)
  foreach(source IN LISTS ${out})
    if(size GREATER 0)
      math(EXPR place "${index} % ${size}")
    else()
      set(place ${index})
    endif()
    if(place GREATER 0)
      list(APPEND hidden "${source}")
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${hidden} PARENT_SCOPE)
endfunction()

# tf_alone_anchor(header LIKE target): the system headers that the alone
# check of `target` (a test binary, or the target itself) reads precompiled
# with our `header` after them, made with the settings of that check. Every
# alone check of the same folder and system headers reads them instead for
# the files that include `header` anyway (cmake/syntax-only). The header and
# what it includes are then read as system headers there: their warnings
# are the batches' and the libraries' to show, which read them as ours.
# Headers first: a check uses the first one its file includes.
function(tf_alone_anchor header)
  cmake_parse_arguments(ARG "" "LIKE" "" ${ARGN})
  if(TF_PRECOMPILED_HEADERS)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL tf_alone_anchor_made ${header} ${ARG_LIKE})")
  endif()
endfunction()

function(tf_alone_anchor_made header like)
  set(like_alone ${like})
  if(TARGET ${like}Alone)
    set(like_alone ${like}Alone)
  endif()
  get_property(checks GLOBAL PROPERTY TF_ALONE_TARGETS)
  if(NOT like_alone IN_LIST checks)
    return()
  endif()
  get_target_property(shared ${like_alone} PRECOMPILE_HEADERS_REUSE_FROM)
  get_target_property(system ${shared} PRECOMPILE_HEADERS)
  string(MAKE_C_IDENTIFIER "${header}" stem)
  set(anchor ${like_alone}_${stem})
  set(stub "${CMAKE_CURRENT_BINARY_DIR}/alone/${anchor}.cpp")
  file(CONFIGURE OUTPUT "${stub}" CONTENT "// Makes the precompiled header ${anchor}.\n")
  add_library(${anchor} OBJECT EXCLUDE_FROM_ALL "${stub}")
  set_target_properties(${anchor} PROPERTIES
    UNITY_BUILD OFF
    AUTOMOC OFF
    POSITION_INDEPENDENT_CODE ON
    INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:${like_alone},INCLUDE_DIRECTORIES>"
    COMPILE_DEFINITIONS "$<TARGET_PROPERTY:${like_alone},COMPILE_DEFINITIONS>"
    COMPILE_OPTIONS "$<TARGET_PROPERTY:${like_alone},COMPILE_OPTIONS>"
    # Made without the compiler cache: one made in another checkout names
    # that checkout's copy of `header`, and a file here that includes its
    # own copy then reads the class twice.
    CXX_COMPILER_LAUNCHER "")
  target_precompile_headers(${anchor} PRIVATE ${system} "${PROJECT_SOURCE_DIR}/${header}")
  set(precompiled "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${anchor}.dir/cmake_pch.hxx")
  # A target's files wait only for the generated files of the targets it
  # depends on: the precompiled header is made one of those.
  add_custom_target(${anchor}Made DEPENDS "${precompiled}.gch")
  add_dependencies(${anchor}Made ${anchor})
  foreach(alone IN LISTS checks)
    get_target_property(dir ${alone} BINARY_DIR)
    get_target_property(reads ${alone} PRECOMPILE_HEADERS_REUSE_FROM)
    if(dir STREQUAL CMAKE_CURRENT_BINARY_DIR AND reads STREQUAL shared)
      get_target_property(launcher ${alone} CXX_COMPILER_LAUNCHER)
      list(REMOVE_AT launcher -1)
      list(APPEND launcher "${header}" "${precompiled}" --)
      set_target_properties(${alone} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
      add_dependencies(${alone} ${anchor}Made)
    endif()
  endforeach()
endfunction()

# tf_alone_headers(dir LIBS libraries... DEFINITIONS_OF targets...): each
# header under `dir` included alone by a source of its own, with the
# definitions of the test binaries that name their programs and data to
# their fixtures.
function(tf_alone_headers dir)
  cmake_parse_arguments(ARG "" "" "LIBS;DEFINITIONS_OF" ${ARGN})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${dir}/*.h")
  set(units "")
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH path "${PROJECT_SOURCE_DIR}" "${header}")
    string(MAKE_C_IDENTIFIER "${path}" stem)
    set(unit "${CMAKE_CURRENT_BINARY_DIR}/alone/${stem}.cpp")
    file(CONFIGURE OUTPUT "${unit}" CONTENT "#include \"${path}\"\n")
    list(APPEND units "${unit}")
  endforeach()
  if(NOT units)
    return()
  endif()
  get_filename_component(leaf "${dir}" NAME)
  set(alone TfAloneHeaders_${leaf})
  add_library(${alone} OBJECT EXCLUDE_FROM_ALL ${units})
  target_link_libraries(${alone} PRIVATE ${ARG_LIBS})
  foreach(target IN LISTS ARG_DEFINITIONS_OF)
    target_compile_definitions(${alone} PRIVATE "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  endforeach()
  tf_alone_settings(${alone} "")
  tf_precompiled(${alone} QT WIDGETS TESTS)
  add_dependencies(TfAloneCheck ${alone})
endfunction()

function(tf_alone_settings alone like)
  set_target_properties(${alone} PROPERTIES
    UNITY_BUILD OFF
    AUTOMOC OFF
    CXX_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/syntax-only;${PROJECT_SOURCE_DIR};--")
  set_property(GLOBAL APPEND PROPERTY TF_ALONE_TARGETS ${alone})
  if(like)
    set_target_properties(${alone} PROPERTIES
      INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:${like},INCLUDE_DIRECTORIES>"
      COMPILE_DEFINITIONS "$<TARGET_PROPERTY:${like},COMPILE_DEFINITIONS>"
      COMPILE_OPTIONS "$<TARGET_PROPERTY:${like},COMPILE_OPTIONS>")
  else()
    tf_warnings(${alone})
    # A fixture's unnamed types are fine in a header; read through a unit of
    # its own, GCC would take the header for someone else's.
    target_compile_options(${alone} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
