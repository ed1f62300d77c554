// The user's special folders from the shell (SHGetFolderPathW).
#include "OsBackend.h"
#include "ShellFolders.h"
#include "win32/Win32.h"

#include <shlobj.h>

namespace rtl {

namespace {

bool FolderPath(void*, int csidl, char16_t* buffer, size_t capacity) {
  wchar_t path[MAX_PATH] = {};  // the size SHGetFolderPathW writes into
  if (::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return false;
  const size_t length = std::char_traits<wchar_t>::length(path);
  if (length >= capacity) return false;
  std::copy(path, path + length + 1, buffer);
  return true;
}

const ShellFolderCalls kWin32ShellFolderCalls = {"win32", nullptr, FolderPath};

}  // namespace

const ShellFolderCalls& BackendShellFolderCalls() {
  return kWin32ShellFolderCalls;
}

}  // namespace rtl
