// Start-up under host executables with different version information, each run as its own
// process: the library reads the version information of the executable that loads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "UserFolders.h"

namespace hosttest {
namespace {

class StartupTest : public UserFolders {
 protected:
  ChildResult RunHost(const std::string& host) {
    return RunChild(std::string(STUB_HOST_DIR) + "/" + host, {LIBRARY_PATH}, ChildEnvironment());
  }
};

TEST_F(StartupTest, CreatesTheDataFolderAndTheKeyOfTheHostsDescriptionAndVersion) {
  struct Case {
    const char* host;
    const char* dataFolder;  // below the config folder
    const char16_t* key;
  };
  const Case cases[] = {
      {"host_d_3_2_1_7", "D", u"\\Software\\D\\3.2"},
      {"host_d_3_3", "D", u"\\Software\\D\\3.3"},
      // Without a description for the first translation, both fall back to the bare parts.
      {"host_no_string_table", "", u"\\Software\\4.5"},
      {"host_no_translation_list", "", u"\\Software\\4.6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    const ChildResult result = RunHost(c.host);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "offers 107 108\n");
    EXPECT_TRUE(std::filesystem::is_directory(Config() / c.dataFolder));
    EXPECT_TRUE(RegistryKeyExists(c.key));
  }
}

TEST_F(StartupTest, AHostWithoutVersionInformationSeesAFailedLoadWithTheReason) {
  const ChildResult result = RunHost("host_unstamped");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.out.find("load failed: "), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("App Error : ReadVersionInfo"), std::string::npos) << result.out;
  // The start-up stopped before the folders and the settings key.
  EXPECT_FALSE(std::filesystem::exists(Config()));
}

TEST_F(StartupTest, ASecondLoadFindsTheDataFolderAndChangesNothing) {
  ASSERT_EQ(RunHost("host_d_3_2_1_7").exitCode, 0);
  std::ofstream(Config() / "D" / "kept.txt") << "kept";
  const auto hive = Config() / "registry" / "HKEY_CURRENT_USER.reg";
  const auto hiveTime = std::filesystem::last_write_time(hive);

  EXPECT_EQ(RunHost("host_d_3_2_1_7").exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(Config() / "D" / "kept.txt"));
  EXPECT_EQ(std::filesystem::last_write_time(hive), hiveTime);
}

TEST_F(StartupTest, AFolderThatCannotBeCreatedDoesNotStopTheStartup) {
  // A file where the config folder should be: neither data folder nor hive can be made.
  std::ofstream(temp_.Root() / "not-a-folder") << "";
  UseConfig(temp_.Root() / "not-a-folder");
  const ChildResult result = RunHost("host_d_3_2_1_7");
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(result.out, "offers 107 108\n");
}

}  // namespace
}  // namespace hosttest
