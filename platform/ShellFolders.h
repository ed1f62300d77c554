// The user's special folders, named by the shell's folder ids.
// POSIX: application data is $XDG_CONFIG_HOME (default ~/.config); documents is
// XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Documents.
#pragma once

#include <cstddef>

#include "String.h"

namespace rtl {

inline constexpr int CSIDL_PERSONAL = 0x0005;  // documents
inline constexpr int CSIDL_APPDATA = 0x001A;   // roaming application data

// Writes the folder's current path, zero-terminated and without a trailing delimiter, into
// buffer[0..capacity). False when the shell cannot give the folder or the path does not fit.
bool GetShellFolderPath(int csidl, char16_t* buffer, size_t capacity);

}  // namespace rtl
