# Hardening of every binary, as distributions harden what they ship: the library runs inside
# another vendor's process.
#
# Linux: stack canaries in functions with buffers (-fstack-protector-strong); checked libc calls
# where the compiler knows a buffer's size (_FORTIFY_SOURCE=2, which needs optimisation and stays
# off under the sanitizers, whose own checks it would bypass); and full RELRO: every symbol bound
# at load time and the tables that hold them read-only from then on.
# Windows: ASLR with high-entropy addresses and DEP, whatever the linker's defaults.
# tests/host/CheckHardening.cmake and tests/win32/CheckDllHardening.cmake check the results.
if(WIN32)
  add_link_options(-Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat)
  return()
endif()

add_compile_options(-fstack-protector-strong)
if(NOT LHARBEL_SANITIZE AND NOT LHARBEL_FUZZ)
  add_compile_options(
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
add_link_options(-Wl,-z,relro -Wl,-z,now)
