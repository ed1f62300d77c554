// Version information from the file's version resource (version.dll).
#include "OsBackend.h"
#include "VersionInfo.h"
#include "win32/Win32.h"

namespace rtl {

namespace {

// The unnamed first parameter is never read by any of these functions. The answer is 0 when the
// file has no version resource or cannot be read, and the handle reported through `ignored` is
// dropped.
uint32_t FileInfoSize(void*, const String& fileName) {
  DWORD ignored = 0;
  return ::GetFileVersionInfoSizeW(win32::Wide(fileName).c_str(), &ignored);
}

bool ReadFileInfo(void*, const String& fileName, uint32_t size, void* data) {
  // `data` must hold at least `size` bytes, the size FileInfoSize answered.
  return ::GetFileVersionInfoW(win32::Wide(fileName).c_str(), 0, size, data) != FALSE;
}

bool QueryValue(void*, const void* block, StringView subBlock, const void** value,
                uint32_t* length) {
  void* found = nullptr;
  UINT foundLength = 0;
  // On success `found` points inside `block`, so the value is valid only while the caller keeps
  // that buffer; on failure the outputs are left untouched.
  if (!::VerQueryValueW(block, win32::Wide(subBlock).c_str(), &found, &foundLength)) return false;
  *value = found;
  *length = foundLength;
  return true;
}

// Registers the three calls under the name "win32", with nullptr in the field that comes before
// them.
const VersionInfoCalls kWin32VersionInfoCalls = {"win32", nullptr, FileInfoSize, ReadFileInfo,
                                                 QueryValue};

}  // namespace

const VersionInfoCalls& BackendVersionInfoCalls() {
  return kWin32VersionInfoCalls;
}

}  // namespace rtl
