# The include check run over a small tree (data/) whose files break the layers in known ways: it must
# fail and name exactly those includes, and pass over the includes every layer may use.
cmake_minimum_required(VERSION 3.22)
set(expected
  "analyses/Builder.cpp includes QtWidgets/QWidget"
  "analyses/Builder.cpp includes dialogs/frmSDT.h"
  "core/Uses.h includes QString"
  "core/Uses.h includes spreadsheet/model/Book.h"
  "dialogs/frmAny.cpp includes spreadsheet/host/EngineApplication.h"
)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_LIST_DIR}/data -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayerIncludes.cmake
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that breaks the layers:\n${out}${err}")
endif()
string(REGEX MATCHALL "[a-z]+/[A-Za-z]+\\.[a-z]+ includes [^:]+" found "${err}")
list(SORT found)
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n  " f "${found}")
  string(REPLACE ";" "\n  " e "${expected}")
  message(FATAL_ERROR "the check reported\n  ${f}\ninstead of\n  ${e}")
endif()
