# Checks that the program's background work never lands on Qt's global
# thread pool. Qt's raster engine runs the parts of a large fill there and
# the window's thread waits for all of them: a task of ours queued ahead of
# them holds the frame (platform/async/WorkPool.h).
#
# Run as a script:
#   cmake -DDIRS=<folder>[,<folder>...] -P TfOwnPool.cmake
# In the sources of each folder (tests, *Test.cpp, are not checked), every
# call of QtConcurrent that takes a pool must name one of ours first: the
# work pool (&workPool()) or a pool the caller owns (a member `queue_.get()`
# or `&queue_`). Qt's global pool is never named, nor a future continued
# on it (QtFuture::Launch::Async).

cmake_minimum_required(VERSION 3.25)

set(ws "[ \t\r\n]*")
set(own "(&${ws}workPool${ws}\\(${ws}\\)|[a-z][A-Za-z0-9]*_${ws}\\.${ws}get${ws}\\(${ws}\\)|&${ws}[a-z][A-Za-z0-9]*_)")
set(calls "QtConcurrent${ws}::${ws}(run|map|mapped|mappedReduced|filter|filtered|filteredReduced)${ws}\\(")

string(REPLACE "," ";" dirs "${DIRS}")
set(faults "")
foreach(dir IN LISTS dirs)
  get_filename_component(parent "${dir}" DIRECTORY)
  file(GLOB_RECURSE sources "${dir}/*.h" "${dir}/*.cpp")
  foreach(src IN LISTS sources)
    if(src MATCHES "Test\\.cpp$")
      continue()
    endif()
    file(READ "${src}" text)
    file(RELATIVE_PATH shown "${parent}" "${src}")
    # Comments may show a call; only code counts.
    string(REGEX REPLACE "//[^\n]*" "" code "${text}")
    string(REGEX MATCHALL "${calls}[^,]*" used "${code}")
    foreach(call IN LISTS used)
      string(REGEX REPLACE "^${calls}" "" first "${call}")
      if(NOT first MATCHES "^${ws}${own}${ws}$")
        string(REGEX REPLACE "[ \t\r\n]+" " " call "${call}")
        string(SUBSTRING "${call}" 0 80 call)
        list(APPEND faults "${shown}: ${call}")
      endif()
    endforeach()
    foreach(global "QThreadPool${ws}::${ws}globalInstance" "QtFuture${ws}::${ws}Launch${ws}::${ws}Async")
      if(code MATCHES "${global}")
        list(APPEND faults "${shown}: ${CMAKE_MATCH_0}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Background work on Qt's global pool (run it on &workPool(), platform/async/WorkPool.h):\n  ${text}")
endif()
