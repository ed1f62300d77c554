// Version information from the file's version resource (version.dll).
#include "VersionInfo.h"
#include "win32/Win32.h"

namespace rtl {

uint32_t FileVersionInfoSize(const String& fileName) {
  DWORD ignored = 0;
  return ::GetFileVersionInfoSizeW(win32::Wide(fileName).c_str(), &ignored);
}

bool ReadFileVersionInfo(const String& fileName, uint32_t size, void* data) {
  return ::GetFileVersionInfoW(win32::Wide(fileName).c_str(), 0, size, data) != FALSE;
}

bool QueryVersionValue(const void* block, StringView subBlock, const void** value,
                       uint32_t* length) {
  void* found = nullptr;
  UINT foundLength = 0;
  if (!::VerQueryValueW(block, win32::Wide(subBlock).c_str(), &found, &foundLength)) return false;
  *value = found;
  *length = foundLength;
  return true;
}

}  // namespace rtl
