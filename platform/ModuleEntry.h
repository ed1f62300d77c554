// The start-up and release of a loadable library, run by the OS's loader: from DllMain under
// Windows, from the ELF initialiser and finaliser under POSIX. The library defines both; the
// platform's entry file, linked into the library only (target rtl_module_entry), calls them.
#pragma once

namespace rtl {

// Runs once when the library is loaded. An error it raises fails the load under Windows
// (LoadLibrary answers no module); under POSIX, where dlopen cannot fail on its behalf, the
// error is reported as the platform reports an unhandled error, and the library stays loaded.
void ModuleStart();

// Runs once when the library is unloaded; under Windows only after a start that succeeded.
void ModuleStop();

}  // namespace rtl
