// lHarbel.dll as a host loads it: by LoadLibraryW from an executable whose version resource
// names the per-user folder and settings key (this runner is stamped "Harbel Wine Host" 3.2.1.7).
#include <gtest/gtest.h>

#include <memory>

#include "FileUtils.h"
#include "OsCalls.h"
#include "Unit_Plugin.h"
#include "Unit_PluginExport.h"
#include "win32/Win32.h"

#include <shlobj.h>

namespace {

// Must equal the description stamped into this runner's version resource: the start-up test looks
// for the per-user data folder under %APPDATA% by this name, and the settings key below is named
// after it too.
const wchar_t kHostDescription[] = L"Harbel Wine Host";
const wchar_t kSettingsKey[] = L"Software\\Harbel Wine Host\\3.2";

// Ordered by ordinal, so entry i-1 is the name expected under ordinal i; the export test reads it
// that way and breaks if the order changes.
const char* const kEntryPoints[] = {
    "QorPlugin_Close",        "QorPlugin_SetLanguage", "QorPlugin_SetSkin",
    "QorPlugin_CreateObject", "QorPlugin_GetIdList",   "QorPlugin_GetObjectCount",
};

// The folder part from ExtractFilePath is joined to the name with no separator added here, as the
// same pattern in the version tests shows, so it ends in a delimiter.
std::wstring BesideThisRunner(const wchar_t* name) {
  const rtl::String folder = rtl::ExtractFilePath(rtl::Os().executablePath());
  return rtl::win32::Wide(folder) + name;
}

// The buffer starts zeroed, so if SHGetFolderPathW fails the folder part is empty and the result
// is just a backslash followed by the host description.
std::wstring UserDataFolder() {
  wchar_t appData[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
  return std::wstring(appData) + L"\\" + kHostDescription;
}

// Opens read-only and closes at once, since only existence matters; any open error, access denied
// included, counts as absent.
bool KeyExists(const wchar_t* path) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  ::RegCloseKey(key);
  return true;
}

// Lets a Library unload its module when it leaves scope; unique_ptr does not call the deleter for
// a null handle, so a failed load frees nothing.
struct FreeLibraryDeleter {
  void operator()(HMODULE module) const { ::FreeLibrary(module); }
};
using Library = std::unique_ptr<std::remove_pointer_t<HMODULE>, FreeLibraryDeleter>;

// Empty when LoadLibraryW fails; GetLastError then holds the reason, which the tests stream into
// their assertion messages.
Library LoadHarbel() {
  return Library(::LoadLibraryW(BesideThisRunner(L"lHarbel.dll").c_str()));
}

// Goes through void* because GetProcAddress answers a generic FARPROC; a missing export comes back
// as a null function pointer.
template <typename Function>
Function EntryPoint(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// Lets the plugin allocate the answer through the out-parameter, copies it by its stored length,
// then frees it with SysFreeString, because answered texts belong to the host.
rtl::String Answer(void (TPlugin::*operation)(QorBStr*), TPlugin& plugin) {
  QorBStr text = nullptr;
  (plugin.*operation)(&text);
  const rtl::String answer(text, QorBStrLength(text));
  ::SysFreeString(reinterpret_cast<BSTR>(text));
  return answer;
}

// For each ordinal 1..6, the export found by name must exist and be the very address found by that
// ordinal.
TEST(LibraryLoad, ExportsTheSixEntryPointsUnderTheirOrdinals) {
  const Library library = LoadHarbel();
  ASSERT_TRUE(library) << ::GetLastError();
  for (int ordinal = 1; ordinal <= 6; ++ordinal) {
    const char* name = kEntryPoints[ordinal - 1];
    const FARPROC byName = ::GetProcAddress(library.get(), name);
    EXPECT_NE(byName, nullptr) << name;
    EXPECT_EQ(::GetProcAddress(library.get(), MAKEINTRESOURCEA(ordinal)), byName) << name;
  }
}

// The host's whole key tree and the data folder go first, so whatever exists afterwards was made
// by loading; RemoveDirectoryW only removes an empty folder.
TEST(LibraryLoad, StartUpCreatesTheHostsDataFolderAndSettingsKey) {
  ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Harbel Wine Host");
  ::RemoveDirectoryW(UserDataFolder().c_str());
  {
    // The inner scope unloads the library before the checks below, so they see what outlives the
    // unload.
    const Library library = LoadHarbel();
    ASSERT_TRUE(library) << ::GetLastError();
    // Two object types, matching the two ids that GetIdList writes in the next test.
    EXPECT_EQ(EntryPoint<QorPlugin_GetObjectCountFn>(library.get(), "QorPlugin_GetObjectCount")(),
              2);
  }
  EXPECT_TRUE(KeyExists(kSettingsKey));
  const DWORD attributes = ::GetFileAttributesW(UserDataFolder().c_str());
  EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));

  // Loading again after the unload starts afresh and finds both in place.
  const Library again = LoadHarbel();
  ASSERT_TRUE(again);
  EXPECT_TRUE(KeyExists(kSettingsKey));
}

TEST(LibraryLoad, PluginsAnswerTextsFromTheLibrarysStringTable) {
  const Library library = LoadHarbel();
  ASSERT_TRUE(library);
  const auto create = EntryPoint<QorPlugin_CreateObjectFn>(library.get(), "QorPlugin_CreateObject");
  // The third slot is a sentinel: -7 must survive, which shows that GetIdList writes exactly two
  // ids.
  int32_t ids[3] = {0, 0, -7};
  EntryPoint<QorPlugin_GetIdListFn>(library.get(), "QorPlugin_GetIdList")(ids);
  EXPECT_EQ(ids[0], 107);
  EXPECT_EQ(ids[1], 108);
  EXPECT_EQ(ids[2], -7);

  // 107 and 108 are the ids from the list; 109 is not among them, so create answers null for it.
  const std::unique_ptr<TPlugin> import(create(107, 0, 0));
  const std::unique_ptr<TPlugin> exporter(create(108, 0, 0));
  ASSERT_TRUE(import && exporter);
  EXPECT_EQ(create(109, 0, 0), nullptr);
  // Captions and key come from the library's string table; the error text is empty while nothing
  // has failed.
  EXPECT_EQ(Answer(&TPlugin::GetCaption, *import), u"1. Harbel Text Import");
  EXPECT_EQ(Answer(&TPlugin::GetCaption, *exporter), u"1. Harbel Text Export");
  EXPECT_EQ(Answer(&TPlugin::GetKey, *exporter), u"QorPlugin_Export");
  EXPECT_EQ(Answer(&TPlugin::GetErrorText, *import), u"");
}

// A failure the library passes on reaches the host as a C++ exception across the module
// boundary, with its message.
TEST(LibraryLoad, FailuresReachTheHostAsExceptions) {
  const Library library = LoadHarbel();
  ASSERT_TRUE(library);
  const auto create = EntryPoint<QorPlugin_CreateObjectFn>(library.get(), "QorPlugin_CreateObject");
  const std::unique_ptr<TPlugin> object(create(108, 0, 0));
  // dynamic_cast across the module boundary only succeeds if the object's type information matches
  // the one this test was built with.
  auto* exporter = dynamic_cast<TPluginExport*>(object.get());
  ASSERT_NE(exporter, nullptr);
  try {
    exporter->Unused1();
    FAIL() << "no error raised";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Abstract Error");
  }
}

// The start-up of a host without version information fails, and with it LoadLibraryW; the
// host process lives on (the helper reports the load's error code as its exit code).
TEST(LibraryLoad, AFailedStartUpFailsTheLoadWithoutEndingTheHost) {
  // Both paths are quoted so spaces in the runner's folder survive; CreateProcessW may write into
  // its command line, hence a mutable wstring passed by data().
  std::wstring commandLine = L"\"" + BesideThisRunner(L"unstamped_host.exe") + L"\" \"" +
                             BesideThisRunner(L"lHarbel.dll") + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process))
      << ::GetLastError();
  ::WaitForSingleObject(process.hProcess, 60000);
  // If the helper is still running after the 60-second wait, GetExitCodeProcess reports
  // STILL_ACTIVE, which fails the check below.
  DWORD exitCode = 0;
  ::GetExitCodeProcess(process.hProcess, &exitCode);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // A failing start-up makes LoadLibraryW fail with ERROR_DLL_INIT_FAILED, which the helper hands
  // back as its exit code.
  EXPECT_EQ(exitCode, static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
}

}  // namespace
