# Checks that the DLL keeps ASLR with high-entropy addresses and DEP, as `objdump -p` shows its
# DllCharacteristics (cmake/Hardening.cmake asks the linker for them).
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<lHarbel.dll> -P CheckDllHardening.cmake
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} -p ${LIBRARY} failed")
endif()
# "DllCharacteristics\t00000160" followed by one indented line per flag.
if(NOT dump MATCHES "DllCharacteristics[ \t]+[0-9a-fA-F]+\n(([ \t]+[A-Z_]+\n)*)")
  message(FATAL_ERROR "${LIBRARY}: objdump shows no DllCharacteristics")
endif()
set(flags "${CMAKE_MATCH_1}")
set(missing)
foreach(flag HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT)
  if(NOT flags MATCHES "[ \t]${flag}\n")
    list(APPEND missing ${flag})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "${LIBRARY} lacks ${missing}; its DllCharacteristics:\n${flags}")
endif()
