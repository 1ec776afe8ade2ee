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
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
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
  if(ARG_SHARED_PCH AND TF_PRECOMPILED_HEADERS)
    # Once the folder is read: the binary names its headers after this call.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL tf_alone_reuse ${alone} ${target})")
  elseif(ARG_OWN_PCH)
    tf_precompiled(${alone} QT WIDGETS)
  endif()
  add_dependencies(TfAloneCheck ${alone})
endfunction()

function(tf_alone_reuse alone target)
  get_target_property(shared ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  target_precompile_headers(${alone} REUSE_FROM ${shared})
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
    CXX_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/syntax-only")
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
