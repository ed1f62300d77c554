/*
 * Tests that drive TPluginExport1HarbelText through its host operations against a test export
 * description, an in-memory readings dataset and a temporary folder. The fixture installs
 * ScriptedDialogs as the dialog service for the test's lifetime, records every callback as a
 * string in events_, and attaches desc_ with a folder and file name before each test body runs.
 * Tests change readings, description values or the output folder, then call Execute through
 * ExecuteError, or RunExport for a preview. They then check the bytes written, the order of
 * events, the counters, the answered texts and the boxes shown.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "Exception.h"
#include "FileUtils.h"
#include "OsCalls.h"
#include "Unit_PluginExport1HarbelText.h"
#include "Unit_TxsUtils.h"
#include "support/ReadingRows.h"
#include "support/ScopedFormatSettings.h"
#include "support/TempDir.h"
#include "support/TestExportDesc.h"

namespace {

using harbel::TPluginExport1HarbelText;
using testsupport::Cell;
using testsupport::Reading;

// Answers questions from a script (No once it runs out) and remembers every box shown.
class ScriptedDialogs : public rtl::DialogService {
 public:
  // Answers given in order, front first; once empty, every question gets No.
  std::deque<rtl::ModalResult> answers;
  // Each box shown, in order: its text in UTF-8 and its type.
  std::vector<std::pair<std::string, rtl::MsgDlgType>> shown;

  rtl::ModalResult MessageBox(const rtl::String& text, rtl::MsgDlgType type,
                              unsigned buttons) override {
    shown.emplace_back(rtl::StringToUtf8(text), type);
    // A box without a Yes button is not a question: it gets OK and does not use up a scripted
    // answer.
    if ((buttons & rtl::mbYes) == 0) return rtl::ModalResult::OK;
    // Running out gives No, which refuses the overwrite question; the tests use this to reach the
    // check's error.
    if (answers.empty()) return rtl::ModalResult::No;
    const rtl::ModalResult answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // Every save dialog is cancelled.
  bool SaveDialog(const rtl::SaveDialogOptions&, rtl::String&) override { return false; }
};

const std::string kOverwriteQuestion = "Specified output file already exists. Overwrite?";

class ExportPluginTest : public ::testing::Test {
 protected:
  rtl::ScopedFormatSettings locale_;
  testsupport::TempDir dir_;
  testsupport::TestExportDesc desc_;
  // Owns the dataset; desc_.dataSet only points into it, so SetReadings updates both.
  std::unique_ptr<MemoryDataSet> dataSet_;
  // Declared after desc_ and dataSet_, so it is destroyed first while the description it holds
  // still exists.
  TPluginExport1HarbelText plugin_;
  ScriptedDialogs dialogs_;
  // Initialised after dialogs_ by declaration order, so the service being installed already
  // exists; the previous service is kept for the destructor.
  rtl::DialogService* savedDialogs_ = rtl::SetDialogService(&dialogs_);
  std::vector<std::string> events_;

  ExportPluginTest() {
    // Each callback is a captureless lambda, converted to a plain function, paired with &events_
    // as its receiver; Events casts that receiver back.
    plugin_.SetOnMessage({[](void* self, const char16_t* text) {
                            Events(self).push_back("message: " + rtl::StringToUtf8(text));
                          },
                          &events_});
    plugin_.SetOnProgress({[](void* self, int32_t position, int32_t total) {
                             Events(self).push_back("progress " + std::to_string(position) + "/" +
                                                    std::to_string(total));
                           },
                           &events_});
    plugin_.SetOnExportStarted(
        {[](void* self, TPlugin*) { Events(self).push_back("started"); }, &events_});
    plugin_.SetOnExportFinished(
        {[](void* self, TPlugin*) { Events(self).push_back("finished"); }, &events_});
    // Three readings that differ only in SITE; every other field keeps the reading's defaults.
    SetReadings({Reading({{u"SITE", Cell::Str(u"AAAA-0000-0001")}}),
                 Reading({{u"SITE", Cell::Str(u"AAAA-0000-0002")}}),
                 Reading({{u"SITE", Cell::Str(u"AAAA-0000-0003")}})});
    desc_.values["Folder"] = rtl::Variant::FromString(dir_.Path());
    desc_.values["FileName"] = rtl::Variant::FromString(u"export.txt");
    // Attached last, after Folder and FileName are set. desc_ has no columns, so attaching it
    // makes the plug-in complete it (see FreshDescriptionIsCompleted).
    plugin_.SetExportDesc(&desc_);
  }
  ~ExportPluginTest() override { rtl::SetDialogService(savedDialogs_); }

  static std::vector<std::string>& Events(void* self) {
    return *static_cast<std::vector<std::string>*>(self);
  }

  void SetReadings(const std::vector<testsupport::ReadingRow>& rows,
                   const std::vector<std::u16string>& fields = testsupport::BillingFieldNames()) {
    // Destroys the previous dataset, so the description's pointer must be refreshed on the next
    // line.
    dataSet_ = testsupport::ReadingsDataSet(rows, fields);
    desc_.dataSet = dataSet_.get();
  }

  void SetOutputFolder(const rtl::String& folder) {
    // The folder reaches the plug-in through the parameter list under "CopyToFolder", as a
    // QorVariant.
    QorVariant value = testsupport::ToQorVariant(rtl::Variant::FromString(folder));
    desc_.params.SetValue(u"CopyToFolder", &value);
    // Releases the local variant's value once SetValue has returned.
    QorVariantClear(&value);
  }

  std::string ErrorText() {
    return AnsweredText([&](QorBStr* r) { plugin_.GetErrorText(r); });
  }
  std::string OutputFileName() {
    return AnsweredText([&](QorBStr* r) { plugin_.GetOutputFileName(r); });
  }
  template <class Operation>
  static std::string AnsweredText(Operation operation) {
    QorBStr answer = nullptr;
    operation(&answer);
    std::string text = rtl::StringToUtf8(std::u16string_view(answer, QorBStrLength(answer)));
    QorBStrFree(answer);
    return text;
  }

  std::string Path(const char* name) const { return rtl::StringToUtf8(dir_.Path(name)); }
  bool Exists(const char* name) const { return std::filesystem::exists(dir_.NativePath(name)); }

  // The message of the error that Execute raised, "" when it answered.
  std::string ExecuteError() {
    // "" means only that Execute threw nothing. Failures the plug-in reports through its error
    // text and callbacks also return "" here, and a false result fails the test.
    try {
      EXPECT_TRUE(plugin_.Execute());
      return "";
    } catch (const std::exception& e) {
      return e.what();
    }
  }
};

TEST_F(ExportPluginTest, FreshDescriptionIsCompleted) {
  // Completion adds the 11 billing fields as columns, each enabled.
  EXPECT_EQ(desc_.columns.GetCount(), 11);
  for (size_t i = 0; i < 11; ++i) {
    EXPECT_EQ(desc_.columns.NameAt(i), testsupport::BillingFieldNames()[i]);
    EXPECT_TRUE(desc_.columns.EnabledAt(i));
  }
  // Values the plug-in sets when it completes the description; the two settings below are byte
  // variants, not integers.
  EXPECT_EQ(desc_.Get("PluginId").AsInteger(), 108);
  EXPECT_TRUE(desc_.Get("FirstSwitch").AsBoolean());
  EXPECT_TRUE(desc_.Get("SecondSwitch").AsBoolean());
  EXPECT_EQ(desc_.Get("NumericSetting").type(), rtl::Variant::Type::Byte);
  EXPECT_EQ(desc_.Get("NumericSetting").AsInteger(), 0);
  EXPECT_EQ(desc_.Get("TimeRange").type(), rtl::Variant::Type::Byte);
  EXPECT_EQ(desc_.Get("TimeRange").AsInteger(), 1);
  // No remembered folder: the folder is left as the host had it.
  EXPECT_EQ(desc_.Get("Folder").AsString(), dir_.Path());
  EXPECT_EQ(plugin_.GetExportDesc(), &desc_);
}

// A description that already has columns is attached as it is, with no setter called.
TEST_F(ExportPluginTest, DescriptionWithColumnsIsOnlyAttached) {
  testsupport::TestExportDesc other;
  other.columns.SetCount(1);
  plugin_.SetExportDesc(&other);
  EXPECT_TRUE(other.setterCalls.empty());
  EXPECT_EQ(other.columns.GetCount(), 1);
  EXPECT_EQ(plugin_.GetExportDesc(), &other);
}

TEST_F(ExportPluginTest, ExportWritesOneLinePerRecordWithProgressAndNotifications) {
  EXPECT_EQ(ExecuteError(), "");
  const std::string text = dir_.ReadBytes("export.txt");
  // Each record is one line of exactly 225 bytes, CRLF included: 3 records give 675 bytes.
  ASSERT_EQ(text.size(), 3u * 225);
  for (size_t i = 0; i < 3; ++i) {
    // The line begins with the site id without hyphens: "AAAA-0000-0001" becomes "AAAA00000001".
    EXPECT_EQ(text.substr(i * 225, 12), "AAAA0000000" + std::to_string(i + 1));
    EXPECT_EQ(text.substr(i * 225 + 223, 2), "\r\n");
  }
  // Per record, a message comes first and then progress position/total, between one "started" and
  // one "finished".
  const std::vector<std::string> expected = {
      "started",      "message: Exporting Site ID: AAAA-0000-0001 12345678: Inserted",
      "progress 1/3", "message: Exporting Site ID: AAAA-0000-0002 12345678: Inserted",
      "progress 2/3", "message: Exporting Site ID: AAAA-0000-0003 12345678: Inserted",
      "progress 3/3", "finished"};
  EXPECT_EQ(events_, expected);
  EXPECT_EQ(plugin_.GetInsertedCount(), 3);
  // Only the inserted count moves; total, updated and skipped stay 0.
  EXPECT_EQ(plugin_.GetTotalCount(), 0);
  EXPECT_EQ(plugin_.GetUpdatedCount(), 0);
  EXPECT_EQ(plugin_.GetSkippedCount(), 0);
  EXPECT_EQ(OutputFileName(), Path("export.txt"));
  EXPECT_EQ(ErrorText(), "");
  // No backup is made when there was no file to replace.
  EXPECT_FALSE(Exists("export (orig).txt"));
  EXPECT_TRUE(dialogs_.shown.empty());
}

// After Yes, the existing file replaces the older backup, and the new file takes its name.
TEST_F(ExportPluginTest, OverwritingKeepsThePreviousFileAsBackup) {
  dir_.WriteBytes("export.txt", "previous\r\n");
  dir_.WriteBytes("export (orig).txt", "older\r\n");
  dialogs_.answers = {rtl::ModalResult::Yes};
  EXPECT_EQ(ExecuteError(), "");
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].first, kOverwriteQuestion);
  EXPECT_EQ(dialogs_.shown[0].second, rtl::MsgDlgType::Confirmation);
  EXPECT_EQ(dir_.ReadBytes("export (orig).txt"), "previous\r\n");
  EXPECT_EQ(dir_.ReadBytes("export.txt").size(), 3u * 225);
}

TEST_F(ExportPluginTest, FailedCheckTouchesNothingAndKeepsTheLastResults) {
  ASSERT_EQ(ExecuteError(), "");
  events_.clear();
  const std::string written = dir_.ReadBytes("export.txt");

  // With no scripted answer the overwrite question gets No, and the check throws.
  EXPECT_EQ(ExecuteError(),
            "App Error : Specified output file already exists. Please enter the valid file name.");
  desc_.values["FileName"] = rtl::Variant::FromString(u"");
  EXPECT_EQ(ExecuteError(),
            "App Error : File name cannot be empty. Please enter the valid file name.");
  // An empty variant fails like an empty string.
  desc_.values["FileName"] = rtl::Variant();
  EXPECT_EQ(ExecuteError(),
            "App Error : File name cannot be empty. Please enter the valid file name.");
  desc_.values["FileName"] = rtl::Variant::FromString(u"new.txt");
  desc_.values["Folder"] = rtl::Variant::Null();
  // A null folder fails in conversion, before any file check.
  EXPECT_EQ(ExecuteError(), "Could not convert variant of type (Null) into type (String)");

  // Every check throws before the run starts: no callbacks, no new GetDataSet call, and the first
  // run's count, file name and file survive.
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(desc_.getDataSetCalls, 1);
  EXPECT_EQ(plugin_.GetInsertedCount(), 3);
  EXPECT_EQ(OutputFileName(), Path("export.txt"));
  EXPECT_EQ(dir_.ReadBytes("export.txt"), written);
  EXPECT_FALSE(Exists("export (orig).txt"));
}

// An output folder takes the file under the name's last component and replaces a file there
// without asking.
TEST_F(ExportPluginTest, OutputFolderGetsTheFileAndTheFolderFileStaysAlone) {
  testsupport::TempDir output;
  output.WriteBytes("export.txt", "replaced without a question\r\n");
  SetOutputFolder(output.Path());
  desc_.values["FileName"] = rtl::Variant::FromString(u"sub/export.txt");

  EXPECT_EQ(ExecuteError(), "");
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(output.ReadBytes("export.txt").size(), 3u * 225);
  EXPECT_EQ(OutputFileName(), rtl::StringToUtf8(output.Path("export.txt")));
  EXPECT_FALSE(Exists("export.txt"));

  // The question concerns the file in the description's folder, which stays as it is.
  dir_.WriteBytes("export.txt", "kept\r\n");
  // The question still concerns the folder's file, but Yes leaves that file unchanged; output
  // keeps exactly one entry, so no backup is made there.
  dialogs_.answers = {rtl::ModalResult::Yes};
  EXPECT_EQ(ExecuteError(), "");
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dir_.ReadBytes("export.txt"), "kept\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(output.Root()), {}), 1);
}

// A file name with folders is written into the description's folder under its last component;
// the question concerns that file, not one in the named folders.
TEST_F(ExportPluginTest, FileNameWithFoldersIsCheckedWhereItIsWritten) {
  std::filesystem::create_directory(dir_.NativePath("sub"));
  // A slash, a parent step and a backslash all reduce to export.txt in dir_.
  for (const char16_t* fileName : {u"sub/export.txt", u"../export.txt", u"sub\\export.txt"}) {
    SCOPED_TRACE(rtl::StringToUtf8(fileName));
    desc_.values["FileName"] = rtl::Variant::FromString(fileName);
    // A file at the named subpath must neither trigger the question nor be touched.
    dir_.WriteBytes("sub/export.txt", "elsewhere\r\n");
    dir_.WriteBytes("export.txt", "kept\r\n");
    dialogs_.shown.clear();
    EXPECT_EQ(
        ExecuteError(),
        "App Error : Specified output file already exists. Please enter the valid file name.");
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dir_.ReadBytes("export.txt"), "kept\r\n");

    // With the folder's file gone there is no question and the run succeeds.
    std::filesystem::remove(dir_.NativePath("export.txt"));
    dialogs_.shown.clear();
    EXPECT_EQ(ExecuteError(), "");
    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_EQ(OutputFileName(), Path("export.txt"));
    EXPECT_EQ(dir_.ReadBytes("export.txt").size(), 3u * 225);
    EXPECT_EQ(dir_.ReadBytes("sub/export.txt"), "elsewhere\r\n");
  }
}

// With no records no file is created, so the existing backup stays and the file name answer is
// empty.
TEST_F(ExportPluginTest, EmptyDatasetWritesNothing) {
  dir_.WriteBytes("export (orig).txt", "older\r\n");
  SetReadings({});
  EXPECT_EQ(ExecuteError(), "");
  EXPECT_EQ(events_, (std::vector<std::string>{"started", "finished"}));
  EXPECT_FALSE(Exists("export.txt"));
  EXPECT_EQ(dir_.ReadBytes("export (orig).txt"), "older\r\n");
  EXPECT_EQ(plugin_.GetInsertedCount(), 0);
  EXPECT_EQ(OutputFileName(), "");
}

TEST_F(ExportPluginTest, RecordThatCannotBeConvertedEndsTheRunWithoutAFile) {
  // The second record's VALF cannot become a number, so the first record is written out, and the
  // failure replaces the second record's progress.
  SetReadings({Reading(), Reading({{u"VALF", Cell::Str(u"n/a")}}), Reading()});
  // The failure is reported through a message and the error text, not thrown; no file is created
  // and the inserted count stays at the records converted before it.
  EXPECT_EQ(ExecuteError(), "");
  const std::string failure =
      "Site ABCD-EFGH-IJKL: Could not convert variant of type (String) into type (Double)";
  const std::vector<std::string> expected = {
      "started", "message: Exporting Site ID: ABCD-EFGH-IJKL 12345678: Inserted", "progress 1/3",
      "message: Export failed: " + failure, "finished"};
  EXPECT_EQ(events_, expected);
  EXPECT_EQ(ErrorText(), failure);
  EXPECT_EQ(plugin_.GetInsertedCount(), 1);
  EXPECT_FALSE(Exists("export.txt"));

  // The next successful run empties the error text.
  SetReadings({Reading()});
  EXPECT_EQ(ExecuteError(), "");
  EXPECT_EQ(ErrorText(), "");
}

// A file that began with the bytes of a byte-order mark would be read back in another encoding:
// such a first line ends the run, and the same site id further down is written as it is.
TEST_F(ExportPluginTest, FirstLineThatWouldReadAsAByteOrderMarkEndsTheRun) {
  // Each start's first characters encode to the bytes of a byte-order mark.
  const char16_t* const starts[] = {u"\u00FF\u00FE00-0000-0001", u"\u00FE\u00FF00-0000-0001",
                                    u"\u00EF\u00BB\u00BF0-0000-0001"};
  for (const char16_t* site : starts) {
    SCOPED_TRACE(rtl::StringToUtf8(site));
    dir_.WriteBytes("export.txt", "older\r\n");
    // One Yes for each Execute in this iteration.
    dialogs_.answers = {rtl::ModalResult::Yes, rtl::ModalResult::Yes};
    SetReadings({Reading({{u"SITE", Cell::Str(site)}}), Reading()});
    EXPECT_EQ(ExecuteError(), "");
    EXPECT_EQ(ErrorText(), "Site " + rtl::StringToUtf8(site) +
                               ": The file would begin with the bytes of a byte-order mark and "
                               "read back in another encoding.");
    // A failed first line leaves the old file in place and makes no backup.
    EXPECT_EQ(dir_.ReadBytes("export.txt"), "older\r\n");
    EXPECT_FALSE(Exists("export (orig).txt"));

    // The same site on the second line is written; that run's backup is removed so the next
    // iteration starts clean.
    SetReadings({Reading(), Reading({{u"SITE", Cell::Str(site)}})});
    EXPECT_EQ(ExecuteError(), "");
    EXPECT_EQ(ErrorText(), "");
    EXPECT_EQ(plugin_.GetInsertedCount(), 2);
    std::filesystem::remove(dir_.NativePath("export (orig).txt"));
  }
}

TEST_F(ExportPluginTest, FailedWriteIsReportedWithThePathThatWasNotWritten) {
  SetOutputFolder(u"/nonexistent/out");
  EXPECT_EQ(ExecuteError(), "");
  // The plug-in joins folder and name with the platform's path delimiter.
  const std::string target =
      "/nonexistent/out" + std::string(1, static_cast<char>(rtl::PathDelim())) + "export.txt";
  EXPECT_EQ(OutputFileName(), target);
  // The file is written to a temporary file named after the target plus ".~tmp", so the failure
  // names that file.
  EXPECT_EQ(ErrorText().rfind("Cannot create the temporary file \"" + target + ".~tmp\". ", 0), 0u)
      << ErrorText();
  EXPECT_EQ(events_.back(), "finished");
  // The failure message comes just before "finished".
  EXPECT_EQ(events_[events_.size() - 2], "message: Export failed: " + ErrorText());
  EXPECT_EQ(plugin_.GetInsertedCount(), 3);
}

// A file larger than the blocks it is made in is written while the records are converted: a
// record or a write that fails after that leaves the folder as it was, with no file of the save.
TEST_F(ExportPluginTest, LargeFileFailingMidwayLeavesTheFolderAsItWas) {
  // 40000 records of 225 bytes is 9,000,000 bytes, more than one block.
  constexpr size_t kRecords = 40000;  // about 9 MB of lines
  std::vector<testsupport::ReadingRow> rows(kRecords, Reading());
  // The second-to-last record fails after earlier blocks have already been written.
  rows[kRecords - 2] = Reading({{u"VALF", Cell::Str(u"n/a")}});
  SetReadings(rows);
  dir_.WriteBytes("export.txt", "previous\r\n");
  dir_.WriteBytes("export (orig).txt", "older\r\n");
  // Exactly two entries means the temporary file was removed as well.
  const auto folderAsBefore = [&] {
    EXPECT_EQ(dir_.ReadBytes("export.txt"), "previous\r\n");
    EXPECT_EQ(dir_.ReadBytes("export (orig).txt"), "older\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Root()), {}), 2);
  };

  dialogs_.answers = {rtl::ModalResult::Yes};
  EXPECT_EQ(ExecuteError(), "");
  EXPECT_EQ(ErrorText(),
            "Site ABCD-EFGH-IJKL: Could not convert variant of type (String) into type (Double)");
  folderAsBefore();

  rows[kRecords - 2] = Reading();
  SetReadings(rows);
  {
    rtl::OsCalls calls = rtl::NativeOs();
    // Static because the write hook is a captureless lambda that must convert to a plain function;
    // it is reset before each use.
    static int writes;
    writes = 0;
    // The second block's write fails.
    calls.write = [](rtl::OsHandle file, const void* data, size_t size, int* error) {
      // The first write goes through and every later one fails with error code 28.
      if (++writes < 2) return rtl::NativeOs().write(file, data, size, error);
      *error = 28;
      return false;
    };
    // The replaced calls apply only inside this block.
    rtl::ScopedOs os(calls);
    dialogs_.answers = {rtl::ModalResult::Yes};
    EXPECT_EQ(ExecuteError(), "");
  }
  EXPECT_EQ(
      ErrorText().rfind("Cannot write the temporary file \"" + Path("export.txt") + ".~tmp\". ", 0),
      0u)
      << ErrorText();
  folderAsBefore();

  dialogs_.answers = {rtl::ModalResult::Yes};
  EXPECT_EQ(ExecuteError(), "");
  EXPECT_EQ(ErrorText(), "");
  const std::string written = dir_.ReadBytes("export.txt");
  ASSERT_EQ(written.size(), kRecords * 225);
  // The last record keeps its default site id.
  EXPECT_EQ(written.substr((kRecords - 1) * 225, 12), "ABCDEFGHIJKL");
  // A successful run moves the previous file to the backup, replacing "older".
  EXPECT_EQ(dir_.ReadBytes("export (orig).txt"), "previous\r\n");
}

// The window messages processed after every record may start another run of the plug-in (a
// preview or a second export from the editor): it is refused, and the first run writes its
// whole file.
TEST_F(ExportPluginTest, RunStartedDuringARunIsRefused) {
  struct Nested {
    TPluginExport1HarbelText* plugin;
    std::vector<std::string> errors;
  } nested{&plugin_, {}};
  plugin_.SetOnProgress(
      {[](void* self, int32_t, int32_t) {
         auto& n = *static_cast<Nested*>(self);
         for (const bool preview : {false, true}) {
           try {
             // A null preview starts an export and the no-op one a preview; the unary + makes both
             // arms plain function pointers.
             n.plugin->RunExport({preview ? +[](void*, rtl::TStringList&) {} : nullptr, nullptr});
             n.errors.push_back("");
           } catch (const std::exception& e) {
             n.errors.push_back(e.what());
           }
         }
       },
       &nested});
  EXPECT_EQ(ExecuteError(), "");
  EXPECT_EQ(ErrorText(), "");
  EXPECT_EQ(dir_.ReadBytes("export.txt").size(), 3u * 225);
  EXPECT_EQ(plugin_.GetInsertedCount(), 3);
  // Two attempts for each of the 3 progress calls.
  ASSERT_EQ(nested.errors.size(), 6u);
  for (const std::string& error : nested.errors)
    EXPECT_EQ(error, "App Error : An export or preview of this plug-in is already running.");
  EXPECT_TRUE(dialogs_.shown.empty());

  // Once the run is over, the next one starts.
  plugin_.SetOnProgress({});
  dialogs_.answers = {rtl::ModalResult::Yes};
  EXPECT_EQ(ExecuteError(), "");
  // The backup is the first run's whole file, so the nested attempts did not cut it short.
  EXPECT_EQ(dir_.ReadBytes("export (orig).txt").size(), 3u * 225);
}

// A host may attach another description, or none, between runs; during a run (from one of its
// callbacks) the run's description stays attached and the run writes where it began to.
TEST_F(ExportPluginTest, DescriptionIsReplacedOnlyBetweenRuns) {
  struct Nested {
    TPluginExport1HarbelText* plugin;
    testsupport::TestExportDesc other;
    std::vector<std::string> errors;
  } nested{&plugin_, {}, {}};
  plugin_.SetOnProgress({[](void* self, int32_t, int32_t) {
                           auto& n = *static_cast<Nested*>(self);
                           // Tries both detaching and attaching another description during the
                           // run.
                           for (TExportDesc* desc : {static_cast<TExportDesc*>(nullptr),
                                                     static_cast<TExportDesc*>(&n.other)}) {
                             try {
                               n.plugin->SetExportDesc(desc);
                               n.errors.push_back("");
                             } catch (const std::exception& e) {
                               n.errors.push_back(e.what());
                             }
                           }
                         },
                         &nested});
  EXPECT_EQ(ExecuteError(), "");
  EXPECT_EQ(OutputFileName(), Path("export.txt"));
  EXPECT_EQ(dir_.ReadBytes("export.txt").size(), 3u * 225);
  // The run's description stays attached after the refused replacements.
  EXPECT_EQ(plugin_.GetExportDesc(), &desc_);
  ASSERT_EQ(nested.errors.size(), 6u);
  for (const std::string& error : nested.errors)
    EXPECT_EQ(error, "App Error : An export or preview of this plug-in is already running.");

  // Attaching none detaches the description: the plug-in is as before its first one.
  plugin_.SetOnProgress({});
  plugin_.SetExportDesc(nullptr);
  EXPECT_EQ(plugin_.GetExportDesc(), nullptr);
  // With nothing attached, Execute throws and CreateEditor cannot make an editor.
  EXPECT_EQ(ExecuteError(), "App Error : No export set is attached to the export plug-in.");
  EXPECT_THROW(plugin_.CreateEditor(), std::exception);
}

TEST_F(ExportPluginTest, MissingFieldPassesToTheHostAfterTheStart) {
  std::vector<std::u16string> fields = testsupport::BillingFieldNames();
  // Removes the last billing field, which the run then fails to find.
  fields.pop_back();
  SetReadings({Reading()}, fields);
  // The dataset's error is thrown after "started", and the dataset was opened once.
  EXPECT_EQ(ExecuteError(), "Field 'DT_RDT_DATE' not found");
  EXPECT_EQ(events_, std::vector<std::string>{"started"});
  EXPECT_EQ(dataSet_->OpenCalls(), 1);
}

TEST_F(ExportPluginTest, ProgressPassesTheDatasetsOwnNumbering) {
  // Record number and count come straight from the dataset; -1 is passed on unchanged.
  dataSet_->SetNumberingSubstitutes(-1, -1);
  EXPECT_EQ(ExecuteError(), "");
  // Events 0 and 1 are "started" and the first message, so 2 is the first progress.
  EXPECT_EQ(events_[2], "progress -1/-1");
}

TEST_F(ExportPluginTest, PreviewHandsOverTheValuesAndWritesNothing) {
  ASSERT_EQ(ExecuteError(), "");
  std::filesystem::rename(dir_.NativePath("export.txt"), dir_.NativePath("kept.txt"));
  events_.clear();

  std::vector<std::vector<std::u16string>> rows;
  // The preview receives each record's values as a string list instead of writing a line.
  TPluginExport1HarbelText::TExportPreviewEvent preview{
      [](void* self, rtl::TStringList& values) {
        static_cast<std::vector<std::vector<std::u16string>>*>(self)->push_back(values.Items());
      },
      &rows};
  plugin_.RunExport(preview);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][0], u"AAAA00000002");
  EXPECT_EQ(rows[1][9], u"100");
  EXPECT_EQ(rows[1][13], u"7/7/2010");
  // A preview raises no callbacks, writes no file, and leaves the count at 0 and the file name
  // empty even after a run that inserted 3.
  EXPECT_TRUE(events_.empty());
  EXPECT_FALSE(Exists("export.txt"));
  EXPECT_EQ(plugin_.GetInsertedCount(), 0);
  EXPECT_EQ(OutputFileName(), "");

  // An existing file still brings up the question; No ends the preview with the check's error.
  std::filesystem::rename(dir_.NativePath("kept.txt"), dir_.NativePath("export.txt"));
  rows.clear();
  // The empty script answers No, and the preview throws the check's error before any row.
  EXPECT_THROW(plugin_.RunExport(preview), harbel::ETxsInternalError);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(dialogs_.shown.back().first, kOverwriteQuestion);
}

// A failing preview shows its message in an error box and leaves the error text empty, unlike
// Execute.
TEST_F(ExportPluginTest, PreviewShowsItsFailureInAnErrorBox) {
  SetReadings({Reading({{u"ADC_VALF", Cell::Str(u"x")}})});
  int rows = 0;
  plugin_.RunExport({[](void* self, rtl::TStringList&) { ++*static_cast<int*>(self); }, &rows});
  EXPECT_EQ(rows, 0);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].first,
            "Site ABCD-EFGH-IJKL: Could not convert variant of type (String) into type (Double)");
  EXPECT_EQ(dialogs_.shown[0].second, rtl::MsgDlgType::Error);
  EXPECT_EQ(ErrorText(), "");
  EXPECT_TRUE(events_.empty());
}

}  // namespace
