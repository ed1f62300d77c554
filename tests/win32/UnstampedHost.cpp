// A host executable without version information. It loads the library named by its argument
// and exits with 0 when the load succeeded, else with LoadLibraryW's error code.
#include "win32/Win32.h"

#include <shellapi.h>

int main() {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (arguments == nullptr || count != 2) return -1;
  const HMODULE library = ::LoadLibraryW(arguments[1]);
  if (library == nullptr) return static_cast<int>(::GetLastError());
  ::FreeLibrary(library);
  return 0;
}
