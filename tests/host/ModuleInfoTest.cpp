// The module-wide values, the version information and folder lookups behind them, and the
// per-user settings key, exercised in-process over stamped executables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Exception.h"
#include "OsCalls.h"
#include "Unit_Registry.h"
#include "Unit_TxsUtils.h"
#include "UserFolders.h"
#include "support/Raised.h"

namespace hosttest {
namespace {

using harbel::TFileVersion;

// STUB_HOST_DIR is the folder of the stamped stub-host copies; the result is that folder, a slash
// and the name, as an rtl::String.
rtl::String StubHost(const char* name) {
  return rtl::Utf8ToString(std::string(STUB_HOST_DIR) + "/" + name);
}

rtl::String AsString(const std::filesystem::path& path) {
  return rtl::Utf8ToString(path.string());
}

// Hands action to testsupport::Raised for harbel::ETxsInternalError; the tests compare the result
// with the expected message text.
template <class Action>
std::string RaisedMessage(Action action) {
  return testsupport::Raised<harbel::ETxsInternalError>(action);
}

class ModuleInfoTest : public UserFolders {
 protected:
  // Module info and the settings key are module-wide state. Each test drops both before the user
  // folders are restored, otherwise the next test would start with the previous host's description
  // and key.
  void TearDown() override {
    harbel::DestroyRegCurrentUser();
    harbel::FinalizeModuleInfo();
    UserFolders::TearDown();
  }
};

TEST_F(ModuleInfoTest, ReadsVersionAndDescriptionOfTheFirstTranslation) {
  struct Case {
    const char* host;
    TFileVersion version;
    const char16_t* description;
  };
  // The cases are a four-part version with a description, a German description, and two hosts that
  // lack the string table or the translation list. Those last two still give a version but an
  // empty description.
  const Case cases[] = {
      {"host_d_3_2_1_7", {3, 2, 1, 7}, u"D"},
      {"host_german", {2, 0, 0, 0}, u"Deutsch"},
      {"host_no_string_table", {4, 5, 0, 0}, u""},
      {"host_no_translation_list", {4, 6, 0, 0}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    TFileVersion version;
    // The description starts as "stale", so an expected empty value shows that ReadVersionInfo
    // overwrote it.
    rtl::String description = u"stale";
    harbel::ReadVersionInfo(StubHost(c.host), version, description);
    EXPECT_EQ(version.Major, c.version.Major);
    EXPECT_EQ(version.Minor, c.version.Minor);
    EXPECT_EQ(version.Release, c.version.Release);
    EXPECT_EQ(version.Build, c.version.Build);
    EXPECT_EQ(description, c.description);
  }
}

TEST_F(ModuleInfoTest, AFileWithoutReadableVersionInformationRaises) {
  std::ofstream(temp_.Root() / "text.txt") << "no executable";
  const std::string stamped = std::string(STUB_HOST_DIR) + "/host_d_3_2_1_7";
  // An executable cut short loses its section table, and with it the version section.
  std::filesystem::copy_file(stamped, temp_.Root() / "truncated");
  // Cutting the copy to half its size keeps the file's start but drops what lies beyond.
  std::filesystem::resize_file(temp_.Root() / "truncated", std::filesystem::file_size(stamped) / 2);

  // An unstamped host, a plain text file, the cut-short executable and a path that does not exist
  // must each raise the same message.
  for (const rtl::String& file :
       {StubHost("host_unstamped"), AsString(temp_.Root() / "text.txt"),
        AsString(temp_.Root() / "truncated"), AsString(temp_.Root() / "missing")}) {
    TFileVersion version;
    rtl::String description;
    EXPECT_EQ(RaisedMessage([&] { harbel::ReadVersionInfo(file, version, description); }),
              "App Error : ReadVersionInfo")
        << rtl::StringToUtf8(file);
  }
}

TEST_F(ModuleInfoTest, ShortVersionIsMajorDotMinorUnpadded) {
  // The parts are printed as plain numbers: 1.12 keeps both digits of the minor part, and 10.0
  // keeps both digits of the major part.
  const std::pair<const char*, const char16_t*> cases[] = {
      {"host_d_3_2_1_7", u"3.2"}, {"host_10_0", u"10.0"}, {"host_1_12", u"1.12"}};
  for (const auto& [host, shortVersion] : cases) {
    harbel::InitModuleInfo(StubHost(host));
    EXPECT_EQ(harbel::AppShortVersion(), shortVersion) << host;
  }
}

TEST_F(ModuleInfoTest, ComputesTheFoldersAndCreatesTheDataFolder) {
  harbel::InitModuleInfo(StubHost("host_d_3_2_1_7"));
  EXPECT_EQ(harbel::AppDescription(), u"D");
  // The data path is the config folder, then the description, then a trailing slash, and
  // InitModuleInfo also creates that folder.
  EXPECT_EQ(harbel::AppUserDataPath(), AsString(Config()) + u"/D/");
  EXPECT_TRUE(std::filesystem::is_directory(Config() / "D"));
  // The fresh config folder holds no user-dirs.dirs, so the personal path is Documents under home.
  EXPECT_EQ(harbel::PersonalPath(), AsString(Home()) + u"/Documents/");

  // After finalizing, the values read back as empty strings.
  harbel::FinalizeModuleInfo();
  EXPECT_EQ(harbel::AppDescription(), u"");
  EXPECT_EQ(harbel::AppUserDataPath(), u"");
}

TEST_F(ModuleInfoTest, DocumentsFolderComesFromTheUserDirsFile) {
  std::filesystem::create_directories(Config());
  const std::pair<const char*, std::string> cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", Home().string() + "/Dokumente/"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n",
       "/srv/docs/"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", Home().string() + "/My \"Docs\"/"},
      {"XDG_DOCUMENTS_DIR=relative\n", Home().string() + "/Documents/"},
  };
  // Each case overwrites the file. $HOME expands to the test's home, the entry is found after a
  // comment and another key, escaped quotes lose their backslashes, and a relative value falls
  // back to Documents under home.
  for (const auto& [userDirs, expected] : cases) {
    std::ofstream(Config() / "user-dirs.dirs", std::ios::trunc) << userDirs;
    EXPECT_EQ(rtl::StringToUtf8(harbel::GetPersonalPath()), expected) << userDirs;
  }
}

TEST_F(ModuleInfoTest, AppDataFolderFollowsXdgConfigHome) {
  // Repeated trailing slashes end as one: "/var/tmp/cfg//" gives "/var/tmp/cfg/".
  UseConfig("/var/tmp/cfg//");
  EXPECT_EQ(harbel::GetAppDataPath(), u"/var/tmp/cfg/");
  UseConfig("relative/cfg");  // not absolute: ignored, as the XDG rules say
  EXPECT_EQ(harbel::GetAppDataPath(), AsString(Home()) + u"/.config/");

  // The lookup has room for 128 characters.
  const std::string fits = "/" + std::string(127, 'c');
  // fits is a slash and 127 'c', which makes 128 characters, and it comes back with a slash added.
  // One more 'c' gives 129 characters, and the lookup raises.
  UseConfig(fits);
  EXPECT_EQ(rtl::StringToUtf8(harbel::GetAppDataPath()), fits + "/");
  UseConfig(fits + "c");
  EXPECT_EQ(RaisedMessage([] { harbel::GetAppDataPath(); }), "App Error : GetAppDataPath");
}

TEST_F(ModuleInfoTest, LookupsRaiseWhenTheUserHasNoFolders) {
  // Starting from the native calls, only getEnv and homeDirectory are replaced: no variable is
  // found and home is empty, so neither lookup has a folder to start from.
  rtl::OsCalls calls = rtl::NativeOs();
  calls.getEnv = [](const char*, rtl::String*) { return false; };
  calls.homeDirectory = [] { return rtl::String(); };
  rtl::ScopedOs noUser(calls);
  EXPECT_EQ(RaisedMessage([] { harbel::GetAppDataPath(); }), "App Error : GetAppDataPath");
  EXPECT_EQ(RaisedMessage([] { harbel::GetPersonalPath(); }), "App Error : GetPersonalPath");
}

TEST_F(ModuleInfoTest, InternalErrorsCarryTheAppErrorPrefix) {
  try {
    harbel::RaiseInternalError(u"File name cannot be empty.");
    FAIL() << "nothing raised";
  } catch (const rtl::Exception& error) {
    // The exception is caught as rtl::Exception but must be an ETxsInternalError, and its message
    // gains the "App Error : " prefix.
    EXPECT_NE(dynamic_cast<const harbel::ETxsInternalError*>(&error), nullptr);
    EXPECT_EQ(error.Message(), u"App Error : File name cannot be empty.");
  }
}

TEST_F(ModuleInfoTest, SettingsKeyIsTheHostsDescriptionAndShortVersion) {
  harbel::InitModuleInfo(StubHost("host_d_3_2_1_7"));
  // This runs after InitModuleInfo because the key path is built from its description D and short
  // version 3.2.
  harbel::CreateRegCurrentUser();
  EXPECT_EQ(harbel::RegKeyPath(), u"\\Software\\D\\3.2");
  EXPECT_TRUE(RegistryKeyExists(u"\\Software\\D\\3.2"));

  harbel::TRegCurrentUser& settings = *harbel::RegCurrentUser();
  // A value that was never written reads back as the given default.
  EXPECT_EQ(settings.ReadString(u"Import 1. Harbel", u"MRU Folder", u""), u"");
  settings.WriteString(u"Import 1. Harbel", u"MRU Folder", u"C:\\Data\\");
  EXPECT_EQ(settings.ReadString(u"Import 1. Harbel", u"MRU Folder", u""), u"C:\\Data\\");

  // A number where text is expected is the registry layer's error, passed on.
  rtl::TRegistry raw;
  // A separate raw registry handle writes an integer under the Export section, so that ReadString
  // meets a value of the wrong type.
  ASSERT_TRUE(raw.OpenKey(u"\\Software\\D\\3.2\\Export 1. Harbel", true));
  raw.WriteInteger(u"MRU Folder", 7);
  try {
    settings.ReadString(u"Export 1. Harbel", u"MRU Folder", u"");
    FAIL() << "nothing raised";
  } catch (const rtl::ERegistryException& error) {
    EXPECT_STREQ(error.what(), "Invalid data type for 'MRU Folder'");
  }

  // After destroying, the settings pointer is null and the key path is empty.
  harbel::DestroyRegCurrentUser();
  EXPECT_EQ(harbel::RegCurrentUser(), nullptr);
  EXPECT_EQ(harbel::RegKeyPath(), u"");
}

}  // namespace
}  // namespace hosttest
