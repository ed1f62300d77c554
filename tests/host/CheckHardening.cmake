# cmake -DREADELF=<readelf> -DLIBRARY=<file> -DEXECUTABLE=<file> -P CheckHardening.cmake
# Fails unless both binaries are fully RELRO (a GNU_RELRO segment and BIND_NOW) and carry the
# stack protector (they import __stack_chk_fail). CheckExports.cmake checks the library's
# exports.
function(read_elf file option out)
  execute_process(COMMAND ${READELF} -W ${option} ${file} OUTPUT_VARIABLE text
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${READELF} ${option} failed on ${file}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(problems)
foreach(file ${LIBRARY} ${EXECUTABLE})
  read_elf(${file} --program-headers segments)
  if(NOT segments MATCHES "GNU_RELRO")
    list(APPEND problems "${file}: no GNU_RELRO segment")
  endif()
  read_elf(${file} --dynamic dynamic)
  # Either DT_FLAGS with BIND_NOW or DT_FLAGS_1 with NOW, as the linker chooses.
  if(NOT dynamic MATCHES "\\(FLAGS\\)[^\n]*BIND_NOW" AND NOT dynamic MATCHES "\\(FLAGS_1\\)[^\n]*NOW")
    list(APPEND problems "${file}: not linked with BIND_NOW")
  endif()
  read_elf(${file} --dyn-syms symbols)
  if(NOT symbols MATCHES " UND __stack_chk_fail")
    list(APPEND problems "${file}: no stack protector (__stack_chk_fail is not imported)")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "${text}")
endif()
