# Checks that the DLL exports exactly the six entry points, each under its fixed ordinal, as
# `objdump -p` shows its export table.
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<lHarbel.dll> -P CheckDllExports.cmake
set(expected
  "1 QorPlugin_Close" "2 QorPlugin_SetLanguage" "3 QorPlugin_SetSkin"
  "4 QorPlugin_CreateObject" "5 QorPlugin_GetIdList" "6 QorPlugin_GetObjectCount")

execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} -p ${LIBRARY} failed")
endif()
if(NOT dump MATCHES "Ordinal Base[ \t]+([0-9]+)")
  message(FATAL_ERROR "${LIBRARY} has no export table")
endif()
set(base ${CMAKE_MATCH_1})

# The name table lists each name with its ordinal less the base: "[   3] QorPlugin_CreateObject".
string(REGEX REPLACE ".*\\[Ordinal/Name Pointer\\] Table\n" "" names "${dump}")
string(REGEX REPLACE "\n\n.*" "" names "${names}")
string(REPLACE "\n" ";" names "${names}")
set(exports)
foreach(line IN LISTS names)
  if(line MATCHES "\\[ *([0-9]+)\\] ([A-Za-z0-9_@]+)")
    math(EXPR ordinal "${CMAKE_MATCH_1} + ${base}")
    list(APPEND exports "${ordinal} ${CMAKE_MATCH_2}")
  endif()
endforeach()
list(SORT exports)
if(NOT exports STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports\n  ${exports}\ninstead of\n  ${expected}")
endif()
