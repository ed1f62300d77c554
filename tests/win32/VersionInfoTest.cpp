// Version information read from the version resources of real modules (fixture DLLs that the
// build stamps as the cases below say).
#include <gtest/gtest.h>

#include "Exception.h"
#include "FileUtils.h"
#include "OsCalls.h"
#include "Unit_TxsUtils.h"

namespace harbel {
namespace {

rtl::String Fixture(const char* name) {
  return rtl::ExtractFilePath(rtl::Os().executablePath()) + u"version-fixtures\\" +
         rtl::AsciiToString(name) + u".dll";
}

TEST(VersionResource, GivesTheFileVersionAndTheFirstTranslationsDescription) {
  struct Case {
    const char* fixture;
    TFileVersion version;
    const char16_t* description;
  };
  const Case cases[] = {
      {"version_d_3_2_1_7", {3, 2, 1, 7}, u"D"},
      {"version_1_12", {1, 12, 5, 0}, u"Twelve"},
      {"version_german", {2, 0, 0, 0}, u"Deutsch"},
      // The first translation names a string table the resource does not have.
      {"version_no_string_table", {4, 5, 0, 0}, u""},
      {"version_no_translation_list", {4, 6, 0, 0}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    TFileVersion version;
    rtl::String description = u"stale";
    ReadVersionInfo(Fixture(c.fixture), version, description);
    EXPECT_EQ(version.Major, c.version.Major);
    EXPECT_EQ(version.Minor, c.version.Minor);
    EXPECT_EQ(version.Release, c.version.Release);
    EXPECT_EQ(version.Build, c.version.Build);
    EXPECT_EQ(description, c.description);
  }
}

TEST(VersionResource, AModuleWithoutOneRaisesTheInternalError) {
  for (const rtl::String& file : {Fixture("version_none"), Fixture("no_such_module")}) {
    TFileVersion version;
    rtl::String description;
    try {
      ReadVersionInfo(file, version, description);
      ADD_FAILURE() << "no error raised";
    } catch (const ETxsInternalError& e) {
      EXPECT_EQ(e.Message(), u"App Error : ReadVersionInfo");
    }
  }
}

}  // namespace
}  // namespace harbel
