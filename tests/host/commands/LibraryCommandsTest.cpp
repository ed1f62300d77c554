// The commands that look at the library itself (info, validate, settings), run as a person runs
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Registry.h"
#include "Unit_PluginVersion.h"
#include "UserFolders.h"
#include "support/TextContains.h"

namespace hosttest {
namespace {

using testsupport::Contains;

#if defined(__SANITIZE_ADDRESS__)
// True when the compiler defines __SANITIZE_ADDRESS__, as it does under the address sanitizer.
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

class LibraryCommandsTest : public UserFolders {
 protected:
  // Arguments are passed as given, with no --db, since these commands look at the library and
  // settings only.
  ChildResult Qorhost(const std::vector<std::string>& args) {
    return RunChild(QORHOST_PATH, args, ChildEnvironment());
  }
};

TEST_F(LibraryCommandsTest, InfoListsThePluginsOfTheLibraryBesideIt) {
  const ChildResult result = Qorhost({"info"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The macro is joined with the literals; the leading "\n" makes the contract line match as a
  // whole line.
  EXPECT_TRUE(Contains(result.out, "\ncontract: " QOR_PLUGIN_CONTRACT_VERSION "\n")) << result.out;
  EXPECT_TRUE(Contains(result.out,
                       "107  QorPlugin_Import\n"
                       "     caption      1. Harbel Text Import\n"
                       "     name         1. Harbel Text\n"
                       "     description  Import Meter Site data from the billing system 1. "
                       "Harbel using the text file.\n"))
      << result.out;
  EXPECT_TRUE(Contains(result.out, "108  QorPlugin_Export\n")) << result.out;
}

TEST_F(LibraryCommandsTest, ValidatePassesTheLibrary) {
  const ChildResult result = Qorhost({"validate", "--library", LIBRARY_PATH});
  // Exit code 0 and no FAIL anywhere mean every check of the library passed.
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_FALSE(Contains(result.out, "FAIL")) << result.out;
  EXPECT_TRUE(Contains(result.out, "PASS  unknown id 109 creates no object")) << result.out;
  for (const char* line : {
           "PASS  id 108: Execute and CreateEditor without an export set fail with a text",
           "PASS  id 108: SetExportDesc(nullptr) detaches the export set; Execute then fails "
           "with a text",
           "PASS  id 108: a run refuses Execute and SetExportDesc from its callbacks",
           "PASS  id 107: ReadRecord before OpenSource answers false with an empty error text",
       }) {
    EXPECT_TRUE(Contains(result.out, line)) << line << "\n" << result.out;
  }
}

TEST_F(LibraryCommandsTest, ValidateReportsEveryBrokenRuleOfAFaultyLibrary) {
  const ChildResult result = Qorhost({"validate", "--library", FAULTY_LIBRARY_PATH});
  // Any nonzero exit code is accepted; the FAIL lines below are what matter.
  EXPECT_NE(result.exitCode, 0);
  for (const char* line : {
           "FAIL  the id list fills exactly the count's elements with distinct ids: it writes "
           "element 2",
           "FAIL  id 2: creates an object",
           "FAIL  id 1: IsKey refuses other case, a trailing blank and the empty text: accepts "
           "the key in other case",
           "FAIL  id 1: GetErrorText is empty on a fresh object: it answers 'not fresh'",
           "FAIL  unknown id 0 creates no object",
       }) {
    EXPECT_TRUE(Contains(result.out, line)) << line << "\n" << result.out;
  }
  // Under the address sanitizer the leak shows in its report at exit instead.
  if (!kUnderAddressSanitizer) {
    // Only checked without the sanitizer, where qorhost reports the leak itself.
    EXPECT_TRUE(Contains(result.out, "FAIL  creating and destroying 1000 objects")) << result.out;
  }
}

TEST_F(LibraryCommandsTest, ValidateStopsAtALibraryThatCannotBeLoaded) {
  // A library that cannot be loaded gives exit code 1 and a FAIL line, not a usage error.
  const ChildResult result = Qorhost({"validate", "--library", "/nonexistent/liblHarbel.so"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(Contains(result.out, "FAIL  loads /nonexistent/liblHarbel.so: cannot load"))
      << result.out;
}

TEST_F(LibraryCommandsTest, SettingsShowsTheKeyOfQorhostWithItsSections) {
  const std::u16string key = u"\\Software\\QorHost\\" QORHOST_SHORT_VERSION_U16;
  // Writes two values into qorhost's own key, one under the nested section Form
  // Storage\TFormExportDetail1HarbelText.
  rtl::TRegIniFile settings(key);
  settings.WriteString(u"Import 1. Harbel", u"MRU Folder", u"/data/billing");
  settings.WriteString(u"Form Storage\\TFormExportDetail1HarbelText", u"Left", u"40");

  const ChildResult result = Qorhost({"settings"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The nested section appears indented under its parent, and Form Storage is listed first
  // although it was written second.
  EXPECT_EQ(result.out, "HKEY_CURRENT_USER\\Software\\QorHost\\" QORHOST_SHORT_VERSION
                        "\n"
                        "[Form Storage]\n"
                        "  [TFormExportDetail1HarbelText]\n"
                        "    Left = 40\n"
                        "[Import 1. Harbel]\n"
                        "  MRU Folder = /data/billing\n");
}

TEST_F(LibraryCommandsTest, UnknownCommandsAndOptionsAreUsageErrors) {
  // Both an unknown command and an unknown option give exit code 2, with the message on standard
  // error.
  EXPECT_EQ(Qorhost({"frobnicate"}).exitCode, 2);
  const ChildResult result = Qorhost({"info", "--colour"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_TRUE(Contains(result.err, "unknown option --colour")) << result.err;
}

}  // namespace
}  // namespace hosttest
