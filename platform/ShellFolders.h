// The user's special folders, named by the shell's folder ids, through a replaceable table.
// POSIX: application data is $XDG_CONFIG_HOME (default ~/.config); documents is
// XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Documents.
#pragma once

#include <cstddef>

#include "CallTable.h"
#include "String.h"

namespace rtl {

inline constexpr int CSIDL_PERSONAL = 0x0005;  // documents
inline constexpr int CSIDL_APPDATA = 0x001A;   // roaming application data

// The call gets the table's context first: a test's replacement finds its own state there. The
// backends' call ignores it.
struct ShellFolderCalls {
  const char* name;  // "posix", "win32"
  void* context;
  // As GetShellFolderPath.
  bool (*folderPath)(void* context, int csidl, char16_t* buffer, size_t capacity);
};

// The active table (the backend of this OS unless a test replaced it).
const ShellFolderCalls& ShellFoldersOs();
// The backend's own table, never replaced.
const ShellFolderCalls& NativeShellFoldersOs();
// Replaces the active table; answers the previous one.
ShellFolderCalls SetShellFoldersOs(const ShellFolderCalls& calls);
using ScopedShellFoldersOs = ScopedCalls<ShellFolderCalls, SetShellFoldersOs>;

// Writes the folder's current path, zero-terminated and without a trailing delimiter, into
// buffer[0..capacity). False when the shell cannot give the folder or the path does not fit.
bool GetShellFolderPath(int csidl, char16_t* buffer, size_t capacity);

}  // namespace rtl
