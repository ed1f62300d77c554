// The registry backend on the real HKEY_CURRENT_USER: what the settings object writes is what
// the Reg* API sees, and values of other types raise the platform's error.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Exception.h"
#include "Registry.h"
// After Registry.h: <windows.h> defines KEY_ALL_ACCESS as a macro.
#include "win32/Win32.h"

namespace rtl {
namespace {

// A key of its own below HKCU\Software for each test, deleted with everything in it.
class Win32Registry : public testing::Test {
 protected:
  // The random number keeps keys of parallel or earlier runs apart; std::to_string gives ASCII
  // digits, so AsciiToString converts them without loss.
  Win32Registry() : path_(u"Software\\lHarbel tests\\" + AsciiToString(std::to_string(Random()))) {}
  // Deletes the shared parent "lHarbel tests", not only this test's key, so keys left by any test
  // under it go as well.
  ~Win32Registry() override {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, win32::Wide(u"Software\\lHarbel tests").c_str());
  }

  // The key path as the settings object names it: absolute, below the root.
  String KeyPath() const { return u"\\" + path_; }

  // Native paths are relative to HKCU and have no leading backslash, unlike KeyPath; subPath must
  // bring its own "\\".
  std::wstring Native(const String& subPath) const { return win32::Wide(path_ + subPath); }

  // Writes through the Reg API directly, around the settings object, so a test can plant types it
  // would never write; the section key is created if missing. A failed ASSERT here returns only
  // from this helper.
  void SetNative(const String& section, const char16_t* name, DWORD type, const void* data,
                 DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, Native(u"\\" + section).c_str(), 0, nullptr, 0,
                                KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExW(key, win32::Wide(name).c_str(), 0, type, static_cast<const BYTE*>(data), size);
    ::RegCloseKey(key);
  }

 private:
  static unsigned Random() { return std::random_device()(); }

  String path_;
};

TEST_F(Win32Registry, IniFileCreatesItsKeyAndWritesPlainStringValues) {
  // Constructing the settings object alone must create its key, which is checked before anything
  // is written.
  TRegIniFile settings(KeyPath());
  HKEY key = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, Native(u"").c_str(), 0, KEY_READ, &key),
            ERROR_SUCCESS);
  ::RegCloseKey(key);

  // The non-ASCII letter checks the wide-string conversion in both directions.
  settings.WriteString(u"Import 1. Harbel", u"MRU Folder", u"C:\\Daten\\\u00C4rger");
  wchar_t text[64] = {};
  // RegGetValueW takes and answers the size in bytes, not characters.
  DWORD size = sizeof text;
  DWORD type = REG_NONE;
  ASSERT_EQ(::RegGetValueW(HKEY_CURRENT_USER, Native(u"\\Import 1. Harbel").c_str(), L"MRU Folder",
                           RRF_RT_ANY, &type, text, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(win32::FromWide(text), u"C:\\Daten\\\u00C4rger");
  // Key and value names compare without case, as everywhere in the registry.
  EXPECT_EQ(settings.ReadString(u"import 1. harbel", u"mru folder", u"-"),
            u"C:\\Daten\\\u00C4rger");
}

TEST_F(Win32Registry, MissingSectionsAndValuesReadAsTheDefault) {
  TRegIniFile settings(KeyPath());
  // First the section is absent, then after the write the section exists but the value does not;
  // both cases answer the default.
  EXPECT_EQ(settings.ReadString(u"Export 1. Harbel", u"MRU Folder", u""), u"");
  settings.WriteString(u"Export 1. Harbel", u"Other", u"x");
  EXPECT_EQ(settings.ReadString(u"Export 1. Harbel", u"MRU Folder", u"default"), u"default");
}

TEST_F(Win32Registry, ExpandableStringsReadAsTextUpToTheFirstZero) {
  // sizeof counts every character including the embedded zero and the final terminator; the reader
  // stops at the first zero, and %TEMP% comes back unexpanded.
  const wchar_t data[] = L"%TEMP%\\in\0ignored";
  SetNative(u"Section", u"Folder", REG_EXPAND_SZ, data, sizeof data);
  TRegIniFile settings(KeyPath());
  EXPECT_EQ(settings.ReadString(u"Section", u"Folder", u""), u"%TEMP%\\in");
}

// A REG_DWORD under a string read is an error, not the default, and the message names the value.
TEST_F(Win32Registry, ValuesOfAnotherTypeRaiseTheInvalidDataTypeError) {
  const DWORD number = 42;
  SetNative(u"Import 1. Harbel", u"MRU Folder", REG_DWORD, &number, sizeof number);
  TRegIniFile settings(KeyPath());
  try {
    settings.ReadString(u"Import 1. Harbel", u"MRU Folder", u"");
    FAIL() << "no error raised";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), u"Invalid data type for 'MRU Folder'");
  }
}

TEST_F(Win32Registry, KeysListAndDeleteWithTheirSubkeys) {
  TRegistry registry;
  // TRegistry takes absolute paths; true creates missing keys on the way.
  ASSERT_TRUE(registry.OpenKey(KeyPath() + u"\\Form Storage\\TFormA", true));
  registry.WriteInteger(u"Left", -20);
  EXPECT_EQ(registry.ReadInteger(u"Left"), -20);
  EXPECT_EQ(registry.GetDataType(u"Left"), TRegDataType::rdInteger);
  // A missing value raises instead of answering a default.
  EXPECT_THROW(registry.ReadInteger(u"Top"), ERegistryException);
  ASSERT_TRUE(registry.OpenKey(KeyPath() + u"\\Form Storage\\TFormB", true));
  registry.CloseKey();

  ASSERT_TRUE(registry.OpenKey(KeyPath() + u"\\Form Storage", false));
  // Subkeys are listed as A then B; DeleteKey takes the key with its subkeys and leaves the
  // parent, and a second delete answers false.
  EXPECT_EQ(registry.GetKeyNames(), (std::vector<String>{u"TFormA", u"TFormB"}));
  EXPECT_TRUE(registry.DeleteKey(KeyPath() + u"\\Form Storage"));
  EXPECT_FALSE(registry.KeyExists(KeyPath() + u"\\Form Storage"));
  EXPECT_TRUE(registry.KeyExists(KeyPath()));
  EXPECT_FALSE(registry.DeleteKey(KeyPath() + u"\\Form Storage"));
}

}  // namespace
}  // namespace rtl
