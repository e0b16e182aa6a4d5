# Fails when a file includes a header its layer may not use (docs/architecture.md has the layers).
#   cmake -DROOT=<source folder> -P CheckLayerIncludes.cmake
# Every #include "..." or <...> line of the C++ files under the checked folders is matched against the
# rules below; a match that is not a listed exception is reported with its file and line.

cmake_minimum_required(VERSION 3.22)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source folder> -P CheckLayerIncludes.cmake")
endif()

# Known exceptions, "file:included header" (none today); each one is a debt to pay, and a new one is
# refused.
set(exceptions
)

set(violations "")
# Reports every include of a file under `folder` whose name matches `pattern`.
function(refuse folder pattern why)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
    "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.hpp" "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.inl")
  foreach(file ${files})
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    file(RELATIVE_PATH relative "${ROOT}" "${file}")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
      if(header MATCHES "${pattern}" AND NOT "${relative}:${header}" IN_LIST exceptions)
        list(APPEND violations "${relative} includes ${header}: ${why}")
      endif()
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

set(program "^(workbooks|analyses|dialogs|mainwindow|app)/")
set(engine "^spreadsheet/")
set(qt "^Q[A-Za-z]*$|^Qt[A-Za-z]*/")
set(windows "^(dialogs|mainwindow|app)/")

refuse(core "${engine}" "the host interface knows nothing of what implements it")
refuse(core "${program}" "the host interface knows nothing of the program that uses it")
refuse(core "${qt}" "the host interface is standard C++")
foreach(folder workbooks analyses dialogs mainwindow)
  refuse(${folder} "${engine}" "the program reaches the spreadsheet only through core/")
endforeach()
foreach(folder workbooks analyses)
  refuse(${folder} "${qt}" "the builders run without windows (vello-batch)")
  refuse(${folder} "${windows}" "the builders run without windows (vello-batch)")
endforeach()

if(violations)
  list(REMOVE_DUPLICATES violations)
  string(REPLACE ";" "\n  " text "${violations}")
  message(FATAL_ERROR "Includes across the layers (docs/architecture.md):\n  ${text}")
endif()
message(STATUS "Every include keeps to its layer.")
