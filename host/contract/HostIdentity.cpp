/*
 * Reads version information from an executable's version block. ReadHostIdentity takes the major
 * and minor numbers from the fixed part and the FileDescription from the string table of the first
 * translation. FileVersion formats all four numbers of any file and gives an empty text where
 * ReadHostIdentity would raise an error. SettingsKeyPath builds the registry key from an identity.
 */
#include "HostIdentity.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "OsCalls.h"
#include "String.h"
#include "VersionInfo.h"

namespace qorhost {

HostIdentity ReadHostIdentity() {
  const rtl::String executable = rtl::Os().executablePath();
  const uint32_t size = rtl::FileVersionInfoSize(executable);
  std::vector<uint8_t> block(size);
  if (size == 0 || !rtl::ReadFileVersionInfo(executable, size, block.data()))
    throw std::runtime_error(rtl::StringToUtf8(executable) + " carries no version information");

  HostIdentity identity;
  const void* value = nullptr;
  uint32_t length = 0;
  // The root query answers the fixed part. It is copied out with memcpy, so the block's alignment
  // does not matter. A major and minor word of 0x00030002 give 3 and 2, and when the query fails
  // both stay 0.
  if (rtl::QueryVersionValue(block.data(), u"\\", &value, &length) &&
      length >= sizeof(rtl::TFixedFileInfo)) {
    rtl::TFixedFileInfo fixed;
    std::memcpy(&fixed, value, sizeof fixed);
    identity.major = static_cast<uint16_t>(fixed.dwFileVersionMS >> 16);
    identity.minor = static_cast<uint16_t>(fixed.dwFileVersionMS & 0xFFFF);
  }
  std::u16string tableKey;
  // The first language and code-page pair, printed as eight hex digits, so {0x0001, 0x0002} gives
  // "00010002".
  if (rtl::QueryVersionValue(block.data(), u"\\VarFileInfo\\Translation", &value, &length) &&
      length >= 4) {
    uint16_t pair[2];
    std::memcpy(pair, value, sizeof pair);
    char key[9];
    std::snprintf(key, sizeof key, "%04X%04X", pair[0], pair[1]);
    tableKey = rtl::AsciiToString(key);
  }
  if (rtl::QueryVersionValue(block.data(), u"\\StringFileInfo\\" + tableKey + u"\\FileDescription",
                             &value, &length)) {
    const std::u16string_view text(static_cast<const char16_t*>(value), length);
    // The answered text can include its terminating NUL, so it is cut at the first one; if the
    // query fails, the description stays empty.
    identity.description = std::u16string(text.substr(0, text.find(u'\0')));
  }
  return identity;
}

std::string FileVersion(const std::string& utf8Path) {
  const rtl::String file = rtl::Utf8ToString(utf8Path);
  const uint32_t size = rtl::FileVersionInfoSize(file);
  std::vector<uint8_t> block(size);
  if (size == 0 || !rtl::ReadFileVersionInfo(file, size, block.data())) return std::string();
  const void* value = nullptr;
  uint32_t length = 0;
  if (!rtl::QueryVersionValue(block.data(), u"\\", &value, &length) ||
      length < sizeof(rtl::TFixedFileInfo))
    return std::string();
  rtl::TFixedFileInfo fixed;
  std::memcpy(&fixed, value, sizeof fixed);
  return std::to_string(fixed.dwFileVersionMS >> 16) + "." +
         std::to_string(fixed.dwFileVersionMS & 0xFFFF) + "." +
         std::to_string(fixed.dwFileVersionLS >> 16) + "." +
         std::to_string(fixed.dwFileVersionLS & 0xFFFF);
}

std::u16string SettingsKeyPath(const HostIdentity& identity) {
  // A description "Tool" with version 3.2 gives "\Software\Tool\3.2".
  return u"\\Software\\" + identity.description + u"\\" +
         rtl::AsciiToString(std::to_string(identity.major) + "." + std::to_string(identity.minor));
}

}  // namespace qorhost
