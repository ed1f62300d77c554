// Version information of executable files, in the layout of a Windows version resource
// (VS_VERSIONINFO): the fixed file information, one string table per translation and the
// translation list. Windows keeps the block among the file's resources; the POSIX backend reads
// it from the file's ".qorversion" section, which the build stamps into executables
// (cmake/VersionNote.cmake). The calls go through a replaceable table.
#pragma once

#include <cstdint>

#include "CallTable.h"
#include "String.h"

namespace rtl {

inline constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

// The fixed part of the block (VS_FIXEDFILEINFO). The file version's most significant 32 bits
// hold major (high 16) and minor (low 16), the least significant ones release and build.
struct TFixedFileInfo {
  uint32_t dwSignature;
  uint32_t dwStrucVersion;
  uint32_t dwFileVersionMS;
  uint32_t dwFileVersionLS;
  uint32_t dwProductVersionMS;
  uint32_t dwProductVersionLS;
  uint32_t dwFileFlagsMask;
  uint32_t dwFileFlags;
  uint32_t dwFileOS;
  uint32_t dwFileType;
  uint32_t dwFileSubtype;
  uint32_t dwFileDateMS;
  uint32_t dwFileDateLS;
};
static_assert(sizeof(TFixedFileInfo) == 52, "TFixedFileInfo is the 52-byte record");

// Every call gets the table's context first: a test's replacement finds its own state there.
// The backends' calls ignore it.
struct VersionInfoCalls {
  const char* name;  // "posix", "win32"
  void* context;
  // As the functions below.
  uint32_t (*fileInfoSize)(void* context, const String& fileName);
  bool (*readFileInfo)(void* context, const String& fileName, uint32_t size, void* data);
  bool (*queryValue)(void* context, const void* block, StringView subBlock, const void** value,
                     uint32_t* length);
};

// The active table (the backend of this OS unless a test replaced it).
const VersionInfoCalls& VersionInfoOs();
// The backend's own table, never replaced.
const VersionInfoCalls& NativeVersionInfoOs();
// Replaces the active table; answers the previous one.
VersionInfoCalls SetVersionInfoOs(const VersionInfoCalls& calls);
using ScopedVersionInfoOs = ScopedCalls<VersionInfoCalls, SetVersionInfoOs>;

// Size in bytes of the named file's version-information block; 0 when the file has none or
// cannot be read.
uint32_t FileVersionInfoSize(const String& fileName);

// Copies the block into data (size bytes, as FileVersionInfoSize answered); false when the file
// cannot be read or its block is malformed.
bool ReadFileVersionInfo(const String& fileName, uint32_t size, void* data);

// Finds a value in a block that ReadFileVersionInfo filled. subBlock is a path of keys joined
// by '\' (keys compare without case; empty keys are skipped):
//   "\"                                the TFixedFileInfo, length in bytes
//   "\VarFileInfo\Translation"         16-bit language id and code page pairs, length in bytes
//   "\StringFileInfo\040904E4\<name>"  zero-terminated UTF-16 text, length in code units
// Answers a pointer into the block; false when the path names no node.
bool QueryVersionValue(const void* block, StringView subBlock, const void** value,
                       uint32_t* length);

}  // namespace rtl
