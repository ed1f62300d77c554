/*
 * Reads the host executable's version resource and the user's shell folders, and keeps the results
 * in one function-local ModuleInfo record. InitModuleInfo fills it; until then, and after
 * FinalizeModuleInfo, AppDescription, AppShortVersion, AppUserDataPath and PersonalPath answer
 * empty strings. A version block or shell folder that cannot be read raises ETxsInternalError
 * through RaiseInternalError, named after the failing function. The settings key path and the user
 * data folder are both built from the description and the version found here.
 */
#include "Unit_TxsUtils.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "FileUtils.h"
#include "ShellFolders.h"
#include "VersionInfo.h"

namespace harbel {

namespace {

struct ModuleInfo {
  rtl::String appDescription;
  rtl::String appShortVersion;
  rtl::String appUserDataPath;
  rtl::String personalPath;
};

ModuleInfo& Module() {
  static ModuleInfo info;
  return info;
}

// Gives four upper-case digits, most significant first and zero-padded: 0x04B0 gives "04B0".
rtl::String HexDigits4(uint16_t value) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  rtl::String digits;
  for (int shift = 12; shift >= 0; shift -= 4) digits += kDigits[(value >> shift) & 0xF];
  return digits;
}

// The key of the string table for the block's first translation: language and code page as
// eight upper-case hex digits; empty when the block has no translation list.
rtl::String FirstTranslationKey(const void* block) {
  const void* value = nullptr;
  uint32_t length = 0;
  // Fewer than four bytes hold no complete language/code-page pair, so the key stays empty.
  if (!rtl::QueryVersionValue(block, u"\\VarFileInfo\\Translation", &value, &length) ||
      length < 4) {
    return rtl::String();
  }
  // Each half is a little-endian 16-bit word. The bytes 0x12 0x34 0x56 0x78 give "3412" + "7856".
  const auto* pair = static_cast<const uint8_t*>(value);
  return HexDigits4(static_cast<uint16_t>(pair[0] | (pair[1] << 8))) +
         HexDigits4(static_cast<uint16_t>(pair[2] | (pair[3] << 8)));
}

// A shell folder with a trailing delimiter; the shell writes at most 128 characters.
rtl::String ShellFolder(int csidl, const char16_t* lookupName) {
  // The zero-initialised 129 units leave room for 128 characters and a terminator. The length is
  // then found by scanning to the first zero.
  char16_t buffer[129] = {};
  if (!rtl::GetShellFolderPath(csidl, buffer, std::size(buffer))) RaiseInternalError(lookupName);
  const rtl::String path(buffer, std::char_traits<char16_t>::length(buffer));
  return rtl::IncludeTrailingPathDelimiter(path);
}

}  // namespace

void RaiseInternalError(const rtl::String& text) {
  throw ETxsInternalError(u"App Error : " + text);
}

void ReadVersionInfo(const rtl::String& fileName, TFileVersion& version, rtl::String& description) {
  const uint32_t size = rtl::FileVersionInfoSize(fileName);
  if (size == 0) RaiseInternalError(u"ReadVersionInfo");
  // Using nothrow makes a failed allocation raise the same internal error as an unreadable file,
  // rather than bad_alloc.
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size]);
  if (!block || !rtl::ReadFileVersionInfo(fileName, size, block.get()))
    RaiseInternalError(u"ReadVersionInfo");

  const rtl::String key = FirstTranslationKey(block.get());

  // Without the fixed part there is no file version to build the settings key from.
  const void* value = nullptr;
  uint32_t length = 0;
  // The root path "\\" addresses the fixed part. The length check makes sure the memcpy below
  // reads only bytes the block holds.
  if (!rtl::QueryVersionValue(block.get(), u"\\", &value, &length) ||
      length < sizeof(rtl::TFixedFileInfo)) {
    RaiseInternalError(u"ReadVersionInfo");
  }
  rtl::TFixedFileInfo fixed;
  // Copying into a local record, instead of reading through the pointer, makes the layout of the
  // block irrelevant.
  std::memcpy(&fixed, value, sizeof fixed);
  if (fixed.dwSignature != rtl::kFixedFileInfoSignature) RaiseInternalError(u"ReadVersionInfo");
  // The high and low words of each half give the four parts. A dwFileVersionMS of 0x00020005 gives
  // Major 2 and Minor 5.
  version.Major = static_cast<uint16_t>(fixed.dwFileVersionMS >> 16);
  version.Minor = static_cast<uint16_t>(fixed.dwFileVersionMS & 0xFFFF);
  version.Release = static_cast<uint16_t>(fixed.dwFileVersionLS >> 16);
  version.Build = static_cast<uint16_t>(fixed.dwFileVersionLS & 0xFFFF);

  // Clearing first means that a missing FileDescription leaves the description empty. The same
  // holds for an empty translation key.
  description.clear();
  if (rtl::QueryVersionValue(block.get(), u"\\StringFileInfo\\" + key + u"\\FileDescription",
                             &value, &length)) {
    const auto* text = static_cast<const char16_t*>(value);
    // The length may count a terminator, so the text is cut at the first null. "Tool" with length
    // 5 gives "Tool".
    const rtl::StringView all(text, length);
    description = rtl::String(all.substr(0, all.find(u'\0')));
  }
}

rtl::String GetAppDataPath() {
  return ShellFolder(rtl::CSIDL_APPDATA, u"GetAppDataPath");
}

rtl::String GetPersonalPath() {
  return ShellFolder(rtl::CSIDL_PERSONAL, u"GetPersonalPath");
}

void InitModuleInfo(const rtl::String& exeFileName) {
  ModuleInfo& module = Module();
  TFileVersion version;
  rtl::String description;
  ReadVersionInfo(exeFileName, version, description);
  module.appDescription = description;
  // Only the major and minor parts are kept: 3.14.x.y gives "3.14".
  module.appShortVersion =
      rtl::AsciiToString(std::to_string(version.Major) + "." + std::to_string(version.Minor));

  // The AppData folder already ends with a delimiter. An empty description therefore yields that
  // folder itself.
  module.appUserDataPath = rtl::IncludeTrailingPathDelimiter(GetAppDataPath() + description);
  // A folder that cannot be created is no reason to refuse loading.
  if (!rtl::DirectoryExists(module.appUserDataPath)) rtl::ForceDirectories(module.appUserDataPath);

  module.personalPath = GetPersonalPath();
}

void FinalizeModuleInfo() {
  // Assigning a fresh record empties all four values at once.
  Module() = ModuleInfo();
}

const rtl::String& AppDescription() {
  return Module().appDescription;
}

const rtl::String& AppShortVersion() {
  return Module().appShortVersion;
}

const rtl::String& AppUserDataPath() {
  return Module().appUserDataPath;
}

const rtl::String& PersonalPath() {
  return Module().personalPath;
}

}  // namespace harbel
