/*
 * Forwards shell folder lookups to the active ShellFolderCalls table, chosen anew at each call so
 * that a test's replacement applies at once, and passes the table's context first.
 */
#include "ShellFolders.h"

#include "OsBackend.h"

namespace rtl {

const ShellFolderCalls& ShellFoldersOs() {
  return ActiveCalls(BackendShellFolderCalls());
}

const ShellFolderCalls& NativeShellFoldersOs() {
  return BackendShellFolderCalls();
}

ShellFolderCalls SetShellFoldersOs(const ShellFolderCalls& calls) {
  return ReplaceCalls(BackendShellFolderCalls(), calls);
}

bool GetShellFolderPath(int csidl, char16_t* buffer, size_t capacity) {
  const ShellFolderCalls& os = ShellFoldersOs();
  return os.folderPath(os.context, csidl, buffer, capacity);
}

}  // namespace rtl
