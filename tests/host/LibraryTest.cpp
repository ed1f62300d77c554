// The library loaded in-process through its six entry points, as a host drives it.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>

#include "Unit_PluginExport.h"
#include "Unit_PluginImport.h"
#include "UserFolders.h"
#include "contract/HostText.h"
#include "contract/PluginLibrary.h"

namespace hosttest {
namespace {

using qorhost::AnsweredText;
using qorhost::PluginLibrary;
using qorhost::PluginPtr;

// Each test loads the library afresh in SetUp and releases it in TearDown, so whatever one test
// leaves in the library cannot reach the next. The user folders are set up before the load because
// the library, loaded in-process, reads HOME and XDG_CONFIG_HOME.
class LibraryTest : public UserFolders {
 protected:
  void SetUp() override {
    UserFolders::SetUp();
    library_ = PluginLibrary::Load(LIBRARY_PATH);
  }
  // TearDown undoes SetUp in reverse order: the library is released while HOME and XDG_CONFIG_HOME
  // still point at the test's folders, and only then are they restored.
  void TearDown() override {
    library_.reset();
    UserFolders::TearDown();
  }

  std::unique_ptr<PluginLibrary> library_;
};

TEST_F(LibraryTest, OffersTheImportAndTheExportPlugin) {
  EXPECT_EQ(library_->getObjectCount(), 2);
  // Asking twice checks that the count stays the same from one call to the next.
  EXPECT_EQ(library_->getObjectCount(), 2);

  // The list is sized by the count: elements past the second stay as they were.
  int32_t ids[5] = {-7, -7, -7, -7, -7};
  library_->getIdList(ids);
  EXPECT_EQ(ids[0], 107);
  EXPECT_EQ(ids[1], 108);
  EXPECT_EQ(ids[2], -7);
  EXPECT_EQ(ids[4], -7);
}

TEST_F(LibraryTest, CreatesANewObjectPerCallForKnownIdsOnly) {
  // Each of these ids must give null from the raw createObject: zero, minus one, 106 and 109 just
  // beside the two known ids, and the smallest int32.
  for (int32_t unknown : {0, -1, 106, 109, INT32_MIN}) {
    EXPECT_EQ(library_->createObject(unknown, 0, 0), nullptr) << unknown;
  }
  // Two Create calls with the same id must return two distinct objects, and each must report 107.
  const PluginPtr first = library_->Create(107);
  const PluginPtr second = library_->Create(107);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->GetId(), 107);
  EXPECT_EQ(library_->Create(108)->GetId(), 108);
}

TEST_F(LibraryTest, PluginsAnswerTheirIdentityTexts) {
  struct Identity {
    int32_t id;
    const char* key;
    const char* caption;
    const char* description;
  };
  const Identity identities[] = {
      {107, "QorPlugin_Import", "1. Harbel Text Import",
       "Import Meter Site data from the billing system 1. Harbel using the text file."},
      {108, "QorPlugin_Export", "1. Harbel Text Export",
       "Export readings to the billing system 1. Harbel using the text file."},
  };
  // GetName is the same text for both plug-ins, while key, caption and description differ.
  // AnsweredText returns the text that the lambda's call writes into the QorBStr it is given.
  for (const Identity& expected : identities) {
    const PluginPtr plugin = library_->Create(expected.id);
    EXPECT_EQ(AnsweredText([&](QorBStr* r) { plugin->GetKey(r); }), expected.key);
    EXPECT_EQ(AnsweredText([&](QorBStr* r) { plugin->GetCaption(r); }), expected.caption);
    EXPECT_EQ(AnsweredText([&](QorBStr* r) { plugin->GetName(r); }), "1. Harbel Text");
    EXPECT_EQ(AnsweredText([&](QorBStr* r) { plugin->GetDescription(r); }), expected.description);
    EXPECT_EQ(plugin->GetReservedValue(), 0);
  }
}

TEST_F(LibraryTest, IsKeyComparesCodeUnitByCodeUnit) {
  const PluginPtr import = library_->Create(107);
  const PluginPtr exporter = library_->Create(108);
  EXPECT_TRUE(import->IsKey(u"QorPlugin_Import"));
  EXPECT_TRUE(exporter->IsKey(u"QorPlugin_Export"));
  // The rejected keys are a case change, a trailing space, the empty string, a key one character
  // short, and the other plug-in's key. So IsKey must match the whole key exactly.
  for (const char16_t* other :
       {u"qorplugin_import", u"QorPlugin_Import ", u"", u"QorPlugin_Expor", u"QorPlugin_Export"}) {
    EXPECT_FALSE(import->IsKey(other)) << qorhost::ToUtf8(other);
  }
  // A null key is answered with false.
  EXPECT_FALSE(import->IsKey(nullptr));
  EXPECT_FALSE(exporter->IsKey(u"QorPlugin_Import"));
}

TEST_F(LibraryTest, FreshObjectsHoldNoTextsAndZeroCounters) {
  const PluginPtr plugin = library_->Create(107);
  auto& import = static_cast<TPluginImport&>(*plugin);
  EXPECT_EQ(AnsweredText([&](QorBStr* r) { import.GetErrorText(r); }), "");
  // A fresh import already reports 11 fields and 11 values while it holds no records.
  EXPECT_EQ(import.GetRecordCount(), 0);
  EXPECT_EQ(import.GetFieldCount(), 11);
  EXPECT_EQ(import.GetValueCount(), 11);
  EXPECT_EQ(import.GetReservedImportValue(), 0);

  const PluginPtr other = library_->Create(108);
  auto& exporter = static_cast<TPluginExport&>(*other);
  EXPECT_EQ(AnsweredText([&](QorBStr* r) { exporter.GetErrorText(r); }), "");
  EXPECT_EQ(AnsweredText([&](QorBStr* r) { exporter.GetOutputFileName(r); }), "");
  // An export has no description until the host sets one with SetExportDesc.
  EXPECT_EQ(exporter.GetExportDesc(), nullptr);
  EXPECT_EQ(exporter.GetTotalCount(), 0);
  EXPECT_EQ(exporter.GetInsertedCount(), 0);
  EXPECT_EQ(exporter.GetUpdatedCount(), 0);
  EXPECT_EQ(exporter.GetSkippedCount(), 0);
}

TEST_F(LibraryTest, UnusedExportPositionsRaiseTheAbstractError) {
  const PluginPtr plugin = library_->Create(108);
  auto& exporter = static_cast<TPluginExport&>(*plugin);
  // Each of the ten unused positions must throw a std::exception whose message is "Abstract
  // Error". A position that returns is a failure, and an exception of another type escapes and
  // fails the test.
  for (void (TPluginExport::*position)() :
       {&TPluginExport::Unused1, &TPluginExport::Unused2, &TPluginExport::Unused3,
        &TPluginExport::Unused4, &TPluginExport::Unused5, &TPluginExport::Unused6,
        &TPluginExport::Unused7, &TPluginExport::Unused8, &TPluginExport::Unused9,
        &TPluginExport::Unused10}) {
    try {
      (exporter.*position)();
      ADD_FAILURE() << "an unused position returned";
    } catch (const std::exception& error) {
      EXPECT_STREQ(error.what(), "Abstract Error");
    }
  }
}

TEST_F(LibraryTest, SkinLanguageAndCloseReturnWithNoWindowOpen) {
  library_->setSkin(u"Office 2019 Colorful");
  // setSkin takes null as well as a name.
  library_->setSkin(nullptr);
  library_->setLanguage(1031);
  library_->close();
  // After these calls the library still answers, which the unchanged object count shows.
  EXPECT_EQ(library_->getObjectCount(), 2);
}

TEST_F(LibraryTest, StartupCreatesTheHostsDataFolderAndSettingsKey) {
  // This test program carries the description "QorHost Tests" and version 7.4.0.0.
  EXPECT_TRUE(std::filesystem::is_directory(Config() / "QorHost Tests"));
  EXPECT_TRUE(RegistryKeyExists(u"\\Software\\QorHost Tests\\7.4"));
}

TEST_F(LibraryTest, LoadingAgainAfterUnloadStartsAfresh) {
  // The first library is released before XDG_CONFIG_HOME changes. The second load must then run
  // its start-up again and create the data folder under other-config.
  library_.reset();
  const std::filesystem::path otherConfig = temp_.Root() / "other-config";
  UseConfig(otherConfig);
  library_ = PluginLibrary::Load(LIBRARY_PATH);
  EXPECT_TRUE(std::filesystem::is_directory(otherConfig / "QorHost Tests"));
  // RegistryKeyExists reads the hive of the current config folder, so this finds the key that the
  // second load made under other-config.
  EXPECT_TRUE(RegistryKeyExists(u"\\Software\\QorHost Tests\\7.4"));
}

}  // namespace
}  // namespace hosttest
