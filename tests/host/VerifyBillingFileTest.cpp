// The check of a written billing file: a file written by the library's export plug-in passes,
// and a file changed afterwards fails with the line of each change named, whether the check
// compares the readings again or the digests the export's walk took.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CodePage.h"
#include "Unit_PluginExport.h"
#include "UserFolders.h"
#include "contract/ObservedDataSet.h"
#include "contract/PluginLibrary.h"
#include "report/ExportVerify.h"
#include "support/FileContents.h"
#include "support/ReadingRows.h"
#include "support/TestExportDesc.h"
#include "support/TextContains.h"

namespace hosttest {
namespace {

using testsupport::Cell;
using testsupport::Reading;

// Line n starts at byte (n - 1) * 225, so the three-reading file is 675 bytes.
constexpr size_t kLine = 225;  // 223 characters and CR LF

class VerifyBillingFileTest : public UserFolders {
 protected:
  void SetUp() override {
    UserFolders::SetUp();
    ::setenv("LHARBEL_ANSI_CODEPAGE", "1252", 1);
    rtl::AnsiCodePage::SetSystem(1252);
    library_ = qorhost::PluginLibrary::Load(LIBRARY_PATH);
    readings_ = testsupport::ReadingsDataSet({Reading({{u"SITE", Cell::Str(u"AAAA-BBBB-0001")}}),
                                              Reading({{u"SITE", Cell::Str(u"AAAA-BBBB-0002")},
                                                       {u"SERIALNO", Cell::Str(u"77")},
                                                       {u"STREET", Cell::Str(u"Lange Gasse")},
                                                       {u"CSTNAME", Cell::Str(u"Łukasz Kowalski")},
                                                       {u"SITELCT", Cell::Str(u"Garage")},
                                                       {u"SBH_VALF", Cell::Num(4242.7)}}),
                                              Reading({{u"SITE", Cell::Str(u"AAAA-BBBB-0003")}})});
    Export();
  }
  void TearDown() override {
    plugin_.reset();
    library_.reset();
    UserFolders::TearDown();
  }

  std::string File() const { return (temp_.Root() / "billing.txt").string(); }

  // Writes the billing file through the export plug-in, taking the digests as qorhost does.
  void Export() {
    // Folder and FileName point the export at billing.txt in the temporary root, the path that
    // File returns.
    desc_.values["Folder"] = rtl::Variant::FromString(temp_.Root().u16string());
    desc_.values["FileName"] = rtl::Variant::FromString(u"billing.txt");
    // The wrapper calls back as the export walks the readings, and a digest is taken for each
    // record that is not at Eof, under its record number.
    qorhost::ObservedDataSet observed(*readings_,
                                      [this](TDataSet& records, int32_t recNo, int32_t) {
                                        if (!records.GetEof()) digests_.Take(records, recNo);
                                      });
    desc_.dataSet = &observed;
    plugin_ = library_->Create(108);
    auto* plugin = static_cast<TPluginExport*>(plugin_.get());
    plugin->SetExportDesc(&desc_);
    plugin->Execute();
    // All three readings must be inserted and the file must be exactly three full lines, or the
    // test stops before any check.
    ASSERT_EQ(plugin->GetInsertedCount(), 3);
    written_ = testsupport::ReadAll(File());
    ASSERT_EQ(written_.size(), 3 * kLine);
  }

  // Three is the number of lines expected. Without digests the check reads the readings again;
  // with them it uses the digests that Export took.
  qorhost::VerifyResult Verify(bool withDigests) {
    return qorhost::VerifyBillingFile(File(), 3, *readings_, *library_, {},
                                      withDigests ? &digests_ : nullptr);
  }

  std::unique_ptr<qorhost::PluginLibrary> library_;
  std::unique_ptr<MemoryDataSet> readings_;
  testsupport::TestExportDesc desc_;
  qorhost::PluginPtr plugin_;
  qorhost::RecordDigests digests_;
  std::string written_;
};

std::string Joined(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& problem : problems) text += problem + "\n";
  return text;
}

TEST_F(VerifyBillingFileTest, WrittenFilePassesAndNamesTheCharactersTheCodePageLacks) {
  for (const bool withDigests : {false, true}) {
    const qorhost::VerifyResult result = Verify(withDigests);
    EXPECT_TRUE(result.Passed()) << Joined(result.problems);
    EXPECT_EQ(result.lines, 3);
    ASSERT_EQ(result.lost.size(), 1u);
    EXPECT_EQ(result.lost[0].line, 2);
    EXPECT_EQ(result.lost[0].column, 62);
    EXPECT_EQ(result.lost[0].field, "CSTNAME");
    EXPECT_EQ(result.lost[0].character, "Ł");
  }
}

TEST_F(VerifyBillingFileTest, ChangedFileFailsNamingTheLine) {
  const size_t second = kLine;  // where line 2 starts
  const size_t previous = written_.find("004242", second) - second;
  ASSERT_LT(previous, 223u);
  struct Change {
    const char* what;
    std::function<void(std::string&)> change;
    const char* problem;
  };
  const auto at = [second](size_t column, char c) {
    return [=](std::string& bytes) { bytes[second + column - 1] = c; };
  };
  const std::vector<Change> changes = {
      {"site id", at(12, '9'), "line 2: SITE reads back as 'AAAA-BBBB-0009'"},
      {"serial number", at(20, '8'), "line 2: SERIALNO reads back as"},
      {"street", at(37, 'X'), "line 2: STREET reads back as 'Xange Gasse'"},
      {"name", at(63, 'X'), "line 2: CSTNAME reads back as"},
      {"location", at(89, 'X'), "line 2: SITELCT reads back as 'Xarage'"},
      {"the name's last letter moved to the location, the two read together unchanged",
       [&](std::string& bytes) {
         // Column 76, the name's final i, becomes a space, and the seven bytes from column 89
         // become i followed by Garage. Each field is read on its own, so the name still differs
         // even though the two fields read together are unchanged.
         bytes.replace(second + 75, 1, " ");
         bytes.replace(second + 88, 7, "iGarage");
       },
       "line 2: CSTNAME reads back as '?ukasz Kowalsk'"},
      {"previous reading", [&](std::string& bytes) { bytes[second + previous + 5] = '3'; },
       "line 2: the previous reading reads back as"},
      {"a character dropped", [&](std::string& bytes) { bytes.erase(second + 100, 1); },
       "line 2 has 222 characters, not 223"},
      {"a bare LF", [&](std::string& bytes) { bytes.erase(second + 223, 1); },
       "line 2 holds a lone CR or LF"},
      {"the last CR LF gone", [](std::string& bytes) { bytes.resize(bytes.size() - 2); },
       "line 3 does not end with CR LF"},
      {"a line more", [](std::string& bytes) { bytes += bytes.substr(0, kLine); },
       "the file has 4 lines, the export wrote 3"},
  };
  for (const Change& change : changes) {
    std::string bytes = written_;
    change.change(bytes);
    // Each change starts from the original bytes and is written in binary, so CR and LF reach the
    // file unchanged.
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;
    // Every change must fail in both modes, and the problem text must contain the expected phrase.
    // Where the read-back text is not pinned, the phrase is only the beginning of the message.
    for (const bool withDigests : {false, true}) {
      const qorhost::VerifyResult result = Verify(withDigests);
      EXPECT_FALSE(result.Passed()) << change.what;
      EXPECT_TRUE(testsupport::Contains(Joined(result.problems), change.problem))
          << change.what << (withDigests ? " (digests)" : "") << ":\n"
          << Joined(result.problems);
    }
  }
}

}  // namespace
}  // namespace hosttest
