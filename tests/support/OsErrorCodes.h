// The OS error codes of the failures that the platform tests provoke or inject. Messages of the
// platform layer end in the system's text for the code, which each OS words its own way.
#pragma once

#include <cerrno>

#include "OsCalls.h"
#include "String.h"

namespace testsupport {

#ifdef _WIN32
inline constexpr int kNoSuchFile = 2;    // ERROR_FILE_NOT_FOUND
inline constexpr int kNoSuchFolder = 3;  // ERROR_PATH_NOT_FOUND
inline constexpr int kIsAFolder = 5;     // ERROR_ACCESS_DENIED: a folder opened as a file
inline constexpr int kDiskFull = 112;    // ERROR_DISK_FULL
inline constexpr int kIoError = 1117;    // ERROR_IO_DEVICE
#else
inline constexpr int kNoSuchFile = ENOENT;
inline constexpr int kNoSuchFolder = ENOENT;
inline constexpr int kIsAFolder = EISDIR;
inline constexpr int kDiskFull = ENOSPC;
inline constexpr int kIoError = EIO;
#endif

inline rtl::String OsText(int code) {
  return rtl::Os().errorMessage(code);
}

}  // namespace testsupport
