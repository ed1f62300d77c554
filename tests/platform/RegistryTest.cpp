// The registry below HKEY_CURRENT_USER as the POSIX backend keeps it: one hive file in the
// user's config folder, written atomically under a lock.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Exception.h"
#include "OsCalls.h"
#include "Registry.h"
#include "support/OsErrorCodes.h"
#include "support/Raised.h"
#include "support/TempDir.h"

namespace {

// A plain global because GetEnvWithTestConfig is stored as a function pointer with no context;
// WithTestConfig sets it before the table is installed.
rtl::String g_configHome;

// Answers XDG_CONFIG_HOME with the test's folder and passes every other name to the native getEnv,
// so the hive file lands under dir_/config/registry.
bool GetEnvWithTestConfig(const char* name, rtl::String* value) {
  if (std::string_view(name) == "XDG_CONFIG_HOME") {
    *value = g_configHome;
    return true;
  }
  return rtl::NativeOs().getEnv(name, value);
}

class RegistryTest : public testing::Test {
 protected:
  // os_ is built from dir_, which works only because dir_ is declared before os_ and is therefore
  // constructed first.
  RegistryTest() : os_(WithTestConfig()) {}

  rtl::OsCalls WithTestConfig() {
    g_configHome = dir_.Path("config");
    // A copy of the native table in which only getEnv is replaced; every other call stays native.
    rtl::OsCalls calls = rtl::NativeOs();
    calls.getEnv = GetEnvWithTestConfig;
    return calls;
  }

  std::string HiveText() const { return dir_.ReadBytes("config/registry/HKEY_CURRENT_USER.reg"); }
  // The registry folder may not exist yet, so it is created before the hive is written.
  void WriteHive(const std::string& text) const {
    std::filesystem::create_directories(dir_.NativePath("config/registry"));
    dir_.WriteBytes("config/registry/HKEY_CURRENT_USER.reg", text);
  }

  template <class Action>
  static std::string RegistryError(Action action) {
    // Only an ERegistryException counts; its message is what the tests compare.
    return testsupport::Raised<rtl::ERegistryException>(action);
  }

  // Declared before os_, so on destruction os_ restores the previous table before the temporary
  // folder is removed.
  testsupport::TempDir dir_;
  rtl::ScopedOs os_;
};

TEST_F(RegistryTest, SectionValuesSurviveInTheHiveFile) {
  // Texts chosen to stress the file format: empty, backslashes, quotes, characters outside ASCII
  // with a surrogate pair, a CR LF line break and a tab.
  const rtl::String texts[] = {
      u"", u"C:\\Data\\", u"say \"hi\"", u"Müller – Čačák 😀", u"two\r\nlines", u"tab\there"};
  {
    // Scoped in a block, so this object is gone before `reopened` reads; the values must have come
    // back through the hive file.
    rtl::TRegIniFile settings(u"\\Software\\D\\3.2");
    for (size_t i = 0; i < std::size(texts); ++i) {
      settings.WriteString(u"Import 1. Harbel", u"Text " + rtl::AsciiToString(std::to_string(i)),
                           texts[i]);
    }
  }
  rtl::TRegIniFile reopened(u"\\Software\\D\\3.2");
  for (size_t i = 0; i < std::size(texts); ++i) {
    // Names of sections and values compare without case, as the registry's do.
    EXPECT_EQ(reopened.ReadString(u"IMPORT 1. harbel",
                                  u"text " + rtl::AsciiToString(std::to_string(i)), u"missing"),
              texts[i])
        << i;
  }
  // An absent value in an existing section gives the default.
  EXPECT_EQ(reopened.ReadString(u"Import 1. Harbel", u"Absent", u"dflt"), u"dflt");
  // An absent section also gives the default and does not raise.
  EXPECT_EQ(reopened.ReadString(u"Absent Section", u"MRU Folder", u""), u"");
}

TEST_F(RegistryTest, HiveFileIsRegedit4Text) {
  rtl::TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(u"\\Software\\D\\3.2", true));
  registry.WriteString(u"MRU Folder", u"C:\\Data \"x\"");
  registry.WriteInteger(u"Count", 42);
  // WriteExpandString stores a separate type, which the hive shows as hex(2).
  registry.WriteExpandString(u"Path", u"%A");
  registry.WriteString(u"Lines", u"a\nb");
  // A relative OpenKey goes below the current key, so "Empty" becomes 3.2\Empty and shows as a
  // section header with no values.
  ASSERT_TRUE(registry.OpenKey(u"Empty", true));
  // Each ancestor key gets its own header; backslash and quote are escaped inside quoted text, 42
  // is written as a dword of eight hex digits (0000002a), and the expand string and the text with
  // a line break are written as UTF-16 hex lists ending in a zero character, since quoted text
  // allows no other escape.
  EXPECT_EQ(HiveText(),
            "REGEDIT4\n"
            "\n[HKEY_CURRENT_USER\\Software]\n"
            "\n[HKEY_CURRENT_USER\\Software\\D]\n"
            "\n[HKEY_CURRENT_USER\\Software\\D\\3.2]\n"
            "\"MRU Folder\"=\"C:\\\\Data \\\"x\\\"\"\n"
            "\"Count\"=dword:0000002a\n"
            "\"Path\"=hex(2):25,00,41,00,00,00\n"
            "\"Lines\"=hex(1):61,00,0a,00,62,00,00,00\n"
            "\n[HKEY_CURRENT_USER\\Software\\D\\3.2\\Empty]\n");
}

TEST_F(RegistryTest, ReadsHandWrittenHives) {
  // A hand-written file: a byte order mark, CR LF line ends, a comment line, "@" for the default
  // value, spaces around "=", and a hex list continued onto the next line with a trailing
  // backslash.
  WriteHive(
      "\xEF\xBB\xBFREGEDIT4\r\n"
      "; written by hand\r\n"
      "[HKEY_CURRENT_USER\\Software\\D\\3.2]\r\n"
      "@=\"default\"\r\n"
      "\"Folder\" = \"/srv/data\"\r\n"
      "\"Bytes\"=hex:01,02,\\\r\n"
      "  03\r\n"
      "\"Path\"=hex(2):2f,00,78,00,00,00\r\n");
  rtl::TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(u"\\Software\\D\\3.2", false));
  // The empty value name reads the "@" value.
  EXPECT_EQ(registry.ReadString(u""), u"default");
  EXPECT_EQ(registry.ReadString(u"Folder"), u"/srv/data");
  // A hex(2) value still reads back through ReadString as text.
  EXPECT_EQ(registry.ReadString(u"Path"), u"/x");
  EXPECT_EQ(registry.GetDataType(u"Bytes"), rtl::TRegDataType::rdBinary);
  EXPECT_EQ(registry.GetDataType(u"Path"), rtl::TRegDataType::rdExpandString);
}

TEST_F(RegistryTest, ReadingAValueAsTheWrongTypeRaises) {
  rtl::TRegIniFile settings(u"\\Software\\D\\3.2");
  // After OpenKey the single-argument reads and writes go to the section's own key.
  ASSERT_TRUE(settings.OpenKey(u"Import 1. Harbel", true));
  settings.WriteInteger(u"MRU Folder", 7);
  settings.WriteString(u"Name", u"x");
  EXPECT_EQ(RegistryError([&] { settings.ReadString(u"MRU Folder"); }),
            "Invalid data type for 'MRU Folder'");
  EXPECT_EQ(RegistryError([&] { settings.ReadInteger(u"Name"); }), "Invalid data type for 'Name'");
  // An absent value raises a different message, "Failed to get data", from one of the wrong type.
  EXPECT_EQ(RegistryError([&] { settings.ReadInteger(u"Absent"); }),
            "Failed to get data for 'Absent'");
  EXPECT_EQ(settings.ReadInteger(u"MRU Folder"), 7);

  // The section form of ReadString raises on a value of the wrong type instead of giving its
  // default; the default stands in only for absent values.
  rtl::TRegIniFile sections(u"\\Software\\D\\3.2");
  EXPECT_EQ(RegistryError([&] { sections.ReadString(u"Import 1. Harbel", u"MRU Folder", u""); }),
            "Invalid data type for 'MRU Folder'");
}

TEST_F(RegistryTest, KeysOpenRelativeOrAbsoluteAndDeleteWithTheirSubkeys) {
  rtl::TRegistry registry;
  // Without create, an absent key is not made and OpenKey answers false.
  EXPECT_FALSE(registry.OpenKey(u"\\Software\\Absent", false));
  ASSERT_TRUE(registry.OpenKey(u"\\Software\\D", true));
  // A path with no leading backslash is relative to the key that is open; CurrentPath gives the
  // full path with no leading backslash.
  ASSERT_TRUE(registry.OpenKey(u"3.2\\Form Storage", true));
  EXPECT_EQ(registry.CurrentPath(), u"Software\\D\\3.2\\Form Storage");
  ASSERT_TRUE(registry.OpenKey(u"\\Software\\D", false));
  ASSERT_TRUE(registry.OpenKey(u"b", true));
  ASSERT_TRUE(registry.OpenKey(u"\\Software\\D", false));
  ASSERT_TRUE(registry.OpenKey(u"A", true));
  ASSERT_TRUE(registry.OpenKey(u"\\Software\\D", false));
  // The listing holds the three subkeys in this order.
  EXPECT_EQ(registry.GetKeyNames(), (std::vector<rtl::String>{u"3.2", u"A", u"b"}));

  // DeleteKey removes the key together with its subkeys; a second delete of the same key answers
  // false.
  EXPECT_TRUE(registry.DeleteKey(u"3.2"));
  EXPECT_FALSE(registry.KeyExists(u"\\Software\\D\\3.2\\Form Storage"));
  EXPECT_FALSE(registry.DeleteKey(u"3.2"));
}

TEST_F(RegistryTest, ADamagedHiveRaisesNamingTheFileAndIsNeverOverwritten) {
  // Each damaged text comes with the start of its reason, which names the line that cannot be
  // read; only that start is compared.
  const std::pair<const char*, const char*> damaged[] = {
      {"[HKEY_CURRENT_USER\\Software]\n", "line 1: the file does not begin with REGEDIT4"},
      {"REGEDIT4\n\"Name\"=\"x\"\n", "line 2: a value before the first key"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n", "line 2: a key outside of HKEY_CURRENT_USER"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\Software\n", "line 2: a key line without its closing ']'"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"Name\"=\"x\n", "line 3: a quoted text without"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"Name\"=\"a\\n\"\n", "line 3: an escape other than"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"N\"=dword:123456789\n", "line 3: a dword that is not"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"N\"=hex:1,02\n", "line 3: a hex list with"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"N\"=hex:01,\\\n", "line 3: a hex list continued"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"N\"=number:1\n", "line 3: value data of an unknown"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\nName=x\n", "line 3: a line that is neither"},
  };
  // The native path of the hive is part of the expected message.
  const std::string file = dir_.NativePath("config/registry/HKEY_CURRENT_USER.reg").string();
  for (const auto& [text, reason] : damaged) {
    SCOPED_TRACE(text);
    WriteHive(text);
    const std::string message =
        RegistryError([] { rtl::TRegIniFile settings(u"\\Software\\D\\3.2"); });
    // find returning 0 means the message begins with the name of the file and the reason.
    EXPECT_EQ(message.find("Registry hive \"" + file + "\" is damaged at " + reason), 0u)
        << message;
    // The damaged file keeps its exact bytes after the failed open.
    EXPECT_EQ(HiveText(), text);
  }
}

TEST_F(RegistryTest, WithoutAWritableConfigFolderKeysStayClosedAndWritesFail) {
  // A file where the config folder should be makes the registry folder impossible to create.
  dir_.WriteBytes("config", "a file where the folder should be");
  rtl::TRegIniFile settings(u"\\Software\\D\\3.2");
  // Reading still works and gives the default.
  EXPECT_EQ(settings.ReadString(u"Import 1. Harbel", u"MRU Folder", u"dflt"), u"dflt");
  // The write fails with no reason after the value's name.
  EXPECT_EQ(RegistryError([&] { settings.WriteString(u"Import 1. Harbel", u"MRU Folder", u"x"); }),
            "Failed to set data for 'MRU Folder'");
}

TEST_F(RegistryTest, AWriteThatCannotReachTheHiveFileSaysWhy) {
  rtl::TRegIniFile settings(u"\\Software\\D\\3.2");
  // A copy of the table in use, which still carries the test's config folder, with only write
  // replaced; diskFull restores the previous table when it ends.
  rtl::OsCalls full = rtl::Os();
  full.write = [](rtl::OsHandle, const void*, size_t, int* error) {
    *error = testsupport::kDiskFull;
    return false;
  };
  const rtl::ScopedOs diskFull(full);
  const std::string message =
      RegistryError([&] { settings.WriteString(u"Import 1. Harbel", u"MRU Folder", u"x"); });
  // The failure names the temporary file beside the hive, not the hive, since writes go there
  // first.
  EXPECT_EQ(message, "Failed to set data for 'MRU Folder': Cannot write \"" +
                         dir_.NativePath("config/registry/HKEY_CURRENT_USER.reg.tmp").string() +
                         "\": " + rtl::StringToUtf8(testsupport::OsText(testsupport::kDiskFull)));
  // The temporary file is removed after the failed write.
  EXPECT_FALSE(
      std::filesystem::exists(dir_.NativePath("config/registry/HKEY_CURRENT_USER.reg.tmp")));
}

// The temporary file of a write is created new: a link planted at its name is not followed, a
// file left by a writer that was killed is replaced, and the hive keeps its permissions.
TEST_F(RegistryTest, TemporaryFileIsNeverFollowedAndPermissionsStay) {
  rtl::TRegIniFile settings(u"\\Software\\D\\3.2");
  settings.WriteString(u"Import 1. Harbel", u"MRU Folder", u"first");
  const std::filesystem::path hive = dir_.NativePath("config/registry/HKEY_CURRENT_USER.reg");
  const std::filesystem::path temporary = hive.string() + ".tmp";
  // The hive is made readable and writable by its owner only, and must stay so after a later
  // write.
  std::filesystem::permissions(
      hive, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  dir_.WriteBytes("victim.txt", "customer data");
  // A symbolic link is planted at the temporary file's name, pointing to another file.
  std::filesystem::create_symlink(dir_.NativePath("victim.txt"), temporary);
  // rfind(..., 0) == 0 checks that the message begins with the temporary file's name; the system's
  // reason after it is not compared.
  EXPECT_EQ(
      RegistryError([&] {
        settings.WriteString(u"Import 1. Harbel", u"MRU Folder", u"x");
      }).rfind("Failed to set data for 'MRU Folder': Cannot write \"" + temporary.string(), 0),
      0u);
  // The file behind the link keeps its contents, the link itself stays, and the old value is still
  // read.
  EXPECT_EQ(dir_.ReadBytes("victim.txt"), "customer data");
  EXPECT_TRUE(std::filesystem::is_symlink(temporary));
  EXPECT_EQ(settings.ReadString(u"Import 1. Harbel", u"MRU Folder", u""), u"first");

  std::filesystem::remove(temporary);
  // An ordinary file at the temporary name is replaced by the next write, and no temporary file is
  // left behind.
  dir_.WriteBytes("config/registry/HKEY_CURRENT_USER.reg.tmp", "left by a killed writer");
  settings.WriteString(u"Import 1. Harbel", u"MRU Folder", u"second");
  EXPECT_EQ(settings.ReadString(u"Import 1. Harbel", u"MRU Folder", u""), u"second");
  EXPECT_FALSE(std::filesystem::exists(temporary));
  // Only the permission bits are compared; they are still owner read and write.
  EXPECT_EQ(std::filesystem::status(hive).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(RegistryTest, WritersInTwoProcessesLoseNothing) {
  constexpr int kWritesEach = 40;
  // Each process writes 40 values with its own prefix into the same section, so every name is
  // distinct.
  auto writeValues = [](const char* prefix) {
    rtl::TRegIniFile settings(u"\\Software\\D\\3.2");
    for (int i = 0; i < kWritesEach; ++i) {
      settings.WriteString(u"Shared", rtl::AsciiToString(prefix + std::to_string(i)), u"v");
    }
  };
  // The temporary object creates the key and is destroyed at once, so neither process has to
  // create it during the race.
  rtl::TRegIniFile(u"\\Software\\D\\3.2");  // the key exists before both start
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child never returns into the test; any exception becomes exit code 1, and _exit skips the
  // parent's exit handlers and gtest teardown.
  if (child == 0) {
    try {
      writeValues("child ");
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  writeValues("parent ");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child must have ended normally with code 0, meaning all its writes succeeded.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  rtl::TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(u"\\Software\\D\\3.2\\Shared", false));
  // 2 × 40 = 80 names means no write by either process was lost.
  EXPECT_EQ(registry.GetValueNames().size(), 2u * kWritesEach);
}

}  // namespace
