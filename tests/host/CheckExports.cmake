# cmake -DNM=<nm> -DLIBRARY=<file> -P CheckExports.cmake
# Fails unless the library's dynamic symbol table defines exactly the six entry points.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^ \n]+\n" names "${symbols}")
list(TRANSFORM names STRIP)
list(SORT names)
set(expected QorPlugin_Close QorPlugin_CreateObject QorPlugin_GetIdList QorPlugin_GetObjectCount
  QorPlugin_SetLanguage QorPlugin_SetSkin)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports:\n${symbols}\nexpected exactly: ${expected}")
endif()
