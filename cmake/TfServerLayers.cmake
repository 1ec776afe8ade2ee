# Checks that no folder of server/ includes one drawn above it.
#
# Run as a script: cmake -DSERVER_DIR=<server folder> -P TfServerLayers.cmake
# The layers are the folders that server/README.md lists as "- `name/`: …",
# lowest first. A folder may include from itself and the folders listed
# before it; the root files (TfServer, the schema, main.cpp) sit above them
# all. Tests (*Test.cpp) sit above the library and are not checked.

cmake_minimum_required(VERSION 3.25)

file(STRINGS "${SERVER_DIR}/README.md" lines REGEX "^- `[a-z]+/`")
set(layers "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^- `([a-z]+)/`.*" "\\1" folder "${line}")
  list(APPEND layers "${folder}")
endforeach()

# Folders of code only: the Node.js peers of the tests hold none.
file(GLOB children LIST_DIRECTORIES true RELATIVE "${SERVER_DIR}" "${SERVER_DIR}/*")
foreach(child IN LISTS children)
  if(IS_DIRECTORY "${SERVER_DIR}/${child}" AND NOT child IN_LIST layers AND NOT child STREQUAL "tests-js")
    message(FATAL_ERROR "server/${child}/ is missing from the layers in server/README.md")
  endif()
endforeach()

set(faults "")
file(GLOB sources RELATIVE "${SERVER_DIR}" "${SERVER_DIR}/*/*.h" "${SERVER_DIR}/*/*.cpp")
foreach(src IN LISTS sources)
  if(src MATCHES "Test\\.cpp$")
    continue()
  endif()
  string(REGEX MATCH "^[^/]+" folder "${src}")
  list(FIND layers "${folder}" own)
  file(STRINGS "${SERVER_DIR}/${src}" includes REGEX "^#include \"server/")
  foreach(inc IN LISTS includes)
    string(REGEX REPLACE "^#include \"server/([^\"]*)\".*" "\\1" path "${inc}")
    string(REGEX MATCH "^[^/]+/" used "${path}")
    string(REGEX REPLACE "/$" "" used "${used}")
    list(FIND layers "${used}" at)
    if(NOT used OR at GREATER own)
      list(APPEND faults "server/${src} includes server/${path}")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Server folders include folders drawn above them (see server/README.md):\n  ${text}")
endif()
