#include "Unit_PluginExport1HarbelText.h"

#include <algorithm>
#include <optional>

#include "Application.h"
#include "Dialogs.h"
#include "Exception.h"
#include "FileUtils.h"
#include "Form_Export_Detail_1HarbelText.h"
#include "Unit_Billing_SiteId.h"
#include "Unit_DataSetFields.h"
#include "Unit_ExportDescValues.h"
#include "Unit_Export_FileSave.h"
#include "Unit_PluginText.h"
#include "Unit_Registry.h"
#include "Unit_StringTable.h"
#include "Unit_TxsUtils.h"

namespace harbel {

namespace {
// The site id of the dataset's current record as the dataset shows it; false when it has none.
bool SiteOfRecord(TDataSet& dataSet, rtl::String& site) {
  try {
    TFieldValue value;
    value.Fetch(FieldByName(dataSet, u"SITE"));
    value.TextInto(site);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The message of an error as the platform reports it.
rtl::String MessageOf(const std::exception& error) {
  if (const auto* platformError = dynamic_cast<const rtl::Exception*>(&error))
    return platformError->Message();
  return rtl::Utf8ToString(error.what());
}
}  // namespace

// ---- TPluginExport1HarbelText ---------------------------------------------------------------

TPluginExport1HarbelText::TPluginExport1HarbelText() = default;

TPluginExport1HarbelText::~TPluginExport1HarbelText() = default;

void TPluginExport1HarbelText::SetOnProgress(TPluginProgressEvent event) {
  onProgress_ = event;
}

void TPluginExport1HarbelText::SetOnMessage(TPluginMessageEvent event) {
  onMessage_ = event;
}

void TPluginExport1HarbelText::GetKey(QorBStr* result) {
  AnswerText(result, kExportPluginKey);
}

void TPluginExport1HarbelText::GetCaption(QorBStr* result) {
  AnswerText(result, LoadStr(Str::ExportCaption));
}

void TPluginExport1HarbelText::GetName(QorBStr* result) {
  AnswerText(result, LoadStr(Str::PluginName));
}

void TPluginExport1HarbelText::GetDescription(QorBStr* result) {
  AnswerText(result, LoadStr(Str::ExportDescription));
}

int32_t TPluginExport1HarbelText::GetId() {
  return kExportPluginId;
}

int32_t TPluginExport1HarbelText::GetReservedValue() {
  return 0;
}

void TPluginExport1HarbelText::GetErrorText(QorBStr* result) {
  AnswerText(result, errorText_);
}

void TPluginExport1HarbelText::ReservedNotify() {}

bool TPluginExport1HarbelText::IsKey(const char16_t* key) {
  return ArgumentText(key) == kExportPluginKey;
}

void TPluginExport1HarbelText::Unused1() {
  rtl::AbstractError();
}

void TPluginExport1HarbelText::Unused2() {
  rtl::AbstractError();
}

void TPluginExport1HarbelText::Unused3() {
  rtl::AbstractError();
}

void TPluginExport1HarbelText::Unused4() {
  rtl::AbstractError();
}

int32_t TPluginExport1HarbelText::GetTotalCount() {
  return totalCount_;
}

int32_t TPluginExport1HarbelText::GetInsertedCount() {
  return exportedCount_;
}

int32_t TPluginExport1HarbelText::GetUpdatedCount() {
  return 0;
}

int32_t TPluginExport1HarbelText::GetSkippedCount() {
  return 0;
}

TExportDesc* TPluginExport1HarbelText::GetExportDesc() {
  return exportDesc_;
}

void TPluginExport1HarbelText::GetOutputFileName(QorBStr* result) {
  AnswerText(result, outputFileName_);
}

void TPluginExport1HarbelText::SetExportDesc(TExportDesc* desc) {
  // The run in progress reads its description to the end, also after its callbacks return.
  if (running_) RaiseInternalError(LoadStr(Str::ExportAlreadyRunning));
  exportDesc_ = desc;
  if (!desc) return;
  TExportColumnList* columns = desc->GetColumns();
  if (columns->GetCount() > 0) return;

  columns->SetCount(kBillingFieldCount);
  for (int32_t i = 0; i < kBillingFieldCount; ++i) {
    TExportColumn* column = columns->GetItem(i);
    AnswerText(&column->ColumnName, kBillingFieldNames[static_cast<size_t>(i)]);
    column->Enabled = true;
  }
  desc->SetPluginId(kExportPluginId);
  desc->SetFirstSwitch(true);
  desc->SetSecondSwitch(true);
  WriteDescValue(*desc, &TExportDesc::SetNumericSetting, rtl::Variant::FromByte(0));
  WriteDescValue(*desc, &TExportDesc::SetTimeRange, rtl::Variant::FromByte(1));

  // The settings object exists once the library has started; code linked without the start-up
  // (tests, tools) has no remembered folder.
  TRegCurrentUser* settings = RegCurrentUser();
  const rtl::String folder =
      settings ? settings->ReadString(u"Export 1. Harbel", u"MRU Folder", rtl::String())
               : rtl::String();
  if (!folder.empty())
    WriteDescValue(*desc, &TExportDesc::SetFolder, rtl::Variant::FromString(folder));
}

void TPluginExport1HarbelText::SetOnEditorClosed(TPluginNotifyEvent event) {
  onEditorClosed_ = event;
}

void TPluginExport1HarbelText::SetOnExportStarted(TPluginNotifyEvent event) {
  onExportStarted_ = event;
}

void TPluginExport1HarbelText::SetOnExportFinished(TPluginNotifyEvent event) {
  onExportFinished_ = event;
}

void TPluginExport1HarbelText::Unused5() {
  rtl::AbstractError();
}

void TPluginExport1HarbelText::Unused6() {
  rtl::AbstractError();
}

void TPluginExport1HarbelText::Unused7() {
  rtl::AbstractError();
}

void TPluginExport1HarbelText::Unused8() {
  rtl::AbstractError();
}

void TPluginExport1HarbelText::Unused9() {
  rtl::AbstractError();
}

bool TPluginExport1HarbelText::Execute() {
  RequireExportDesc();
  RunExport(TExportPreviewEvent{});
  return true;
}

// A run or an editor needs the export set that the host attaches first; without one they fail
// as a failed check does, with the library's error passed on to the caller.
void TPluginExport1HarbelText::RequireExportDesc() const {
  if (!exportDesc_) RaiseInternalError(LoadStr(Str::EditorNoExportSet));
}

void TPluginExport1HarbelText::Unused10() {
  rtl::AbstractError();
}

TPluginWindow TPluginExport1HarbelText::CreateEditor() {
  RequireExportDesc();
  return TFormExportDetail1HarbelText::Open(*this);
}

void TPluginExport1HarbelText::ValidateFileNames() {
  const rtl::Variant fileName = ReadDescValue(*exportDesc_, &TExportDesc::GetFileName);
  if (fileName.IsEmpty() ||
      (fileName.type() == rtl::Variant::Type::String && fileName.StringValue().empty())) {
    RaiseInternalError(LoadStr(Str::FileNameCannotBeEmptyDot) + u" " +
                       LoadStr(Str::EnterValidFileName));
  }
  // The question concerns the file that the run writes: the folder followed by the name part.
  const rtl::Variant folder = ReadDescValue(*exportDesc_, &TExportDesc::GetFolder);
  const rtl::String checkedPath = rtl::IncludeTrailingPathDelimiter(folder.AsString()) +
                                  rtl::ExtractFileName(fileName.AsString());
  if (!rtl::FileExists(checkedPath)) return;
  const rtl::ModalResult answer =
      rtl::MessageDlg(LoadStr(Str::OutputFileExists) + u" " + LoadStr(Str::Overwrite),
                      rtl::MsgDlgType::Confirmation, rtl::mbYes | rtl::mbNo);
  if (answer != rtl::ModalResult::Yes) {
    RaiseInternalError(LoadStr(Str::OutputFileExists) + u" " + LoadStr(Str::EnterValidFileName));
  }
}

void TPluginExport1HarbelText::RunExport(const TExportPreviewEvent& preview) {
  // The window messages that a run processes after every record may start another run: it
  // would walk the shared dataset to its end under the first one, which would then save only
  // the lines it had built.
  if (running_) RaiseInternalError(LoadStr(Str::ExportAlreadyRunning));
  struct RunningFlag {
    bool& running;
    explicit RunningFlag(bool& flag) : running(flag) { running = true; }
    ~RunningFlag() { running = false; }
  } runningFlag(running_);
  RequireExportDesc();
  ValidateFileNames();
  const bool isPreview = preview.Code != nullptr;
  if (!isPreview) DoExportStarted();
  errorText_.clear();
  outputFileName_.clear();
  totalCount_ = 0;
  exportedCount_ = 0;

  TDataSet* dataSet = exportDesc_->GetDataSet();
  dataSet->Open();
  record_.Bind(*dataSet);
  lineBuilder_ = TBillingLineBuilder();
  try {
    ExportRecords(*dataSet, preview);
  } catch (const std::exception& error) {
    const rtl::String message = MessageOf(error);
    if (isPreview) {
      rtl::MessageDlg(message, rtl::MsgDlgType::Error, rtl::mbOK);
    } else {
      errorText_ = message;
      DoMessage(LoadStr(Str::ExportFailed) + u" " + message);
    }
  }
  if (!isPreview) DoExportFinished();
}

// Walks the dataset from its first record; an export run writes the lines it builds into the
// billing file's save, which puts the file in place once every record is converted.
void TPluginExport1HarbelText::ExportRecords(TDataSet& dataSet,
                                             const TExportPreviewEvent& preview) {
  const bool isPreview = preview.Code != nullptr;
  const rtl::Variant folder = ReadDescValue(*exportDesc_, &TExportDesc::GetFolder);
  const rtl::Variant fileName = ReadDescValue(*exportDesc_, &TExportDesc::GetFileName);
  const rtl::String targetPath = rtl::IncludeTrailingPathDelimiter(folder.AsString()) +
                                 rtl::ExtractFileName(fileName.AsString());
  // With an output folder in "CopyToFolder" the run writes there and leaves the description's
  // folder alone; else it replaces the folder's file and keeps the previous one as its backup.
  const rtl::String outputFolder =
      isPreview ? rtl::String()
                : rtl::VarToStr(ReadParamValue(*exportDesc_->GetParams(), u"CopyToFolder"));
  const rtl::String outputPath = outputFolder.empty()
                                     ? targetPath
                                     : rtl::IncludeTrailingPathDelimiter(outputFolder) +
                                           rtl::ExtractFileName(fileName.AsString());
  std::optional<TFileSave> save;  // an export run's only
  if (!isPreview) {
    if (outputFolder.empty())
      save.emplace(outputPath, BackupFileName(outputPath));
    else
      save.emplace(outputPath);
  }

  rtl::TStringList values;
  values.Resize(kValuesCount);
  TEncodedLines lines;
  TProgressText progressText;
  dataSet.First();
  while (!dataSet.GetEof()) {
    if (isPreview) {
      ConvertRecord(dataSet, &values, nullptr);
      preview.Code(preview.Data, values);
    } else {
      ConvertRecord(dataSet, nullptr, &lines);
      ++exportedCount_;
      if (onMessage_.code) DoMessage(ProgressText(record_.Columns(), progressText));
      DoProgress(dataSet.GetRecNo(), dataSet.GetRecordCount());
      // A large file is written as it is made; its save begins with the first full block.
      lines.DrainFullBlocks([&](std::string_view block) {
        outputFileName_ = outputPath;
        save->Write(block);
      });
    }
    rtl::Application().ProcessMessages();
    if (cancelRequested_) return;
    dataSet.Next();
  }
  if (isPreview || lines.Count() == 0) return;
  outputFileName_ = outputPath;
  save->Finish(lines);
}

// A record that cannot be converted ends the run; its site is named so that it can be found.
void TPluginExport1HarbelText::ConvertRecord(TDataSet& dataSet, rtl::TStringList* values,
                                             TEncodedLines* lines) {
  try {
    if (values) {
      record_.FillColumns(*values);
    } else {
      record_.Fetch();
      AddBillingLine(*lines);
      if (lines->Count() == 1 && lines->BeginsWithByteOrderMark())
        throw rtl::Exception(LoadStr(Str::ExportBeginsAsByteOrderMark));
    }
  } catch (const std::exception& error) {
    rtl::String site;
    if (!SiteOfRecord(dataSet, site)) throw;
    throw rtl::Exception(LoadStr(Str::RecordOfSite) + u" " + site + u": " + MessageOf(error));
  }
}

// The line of the record fetched, written straight as the code page's bytes where the code page
// has one byte for every character, else built as text and encoded.
void TPluginExport1HarbelText::AddBillingLine(TEncodedLines& lines) {
  const char* byteOf = lines.SingleByteTable();
  if (byteOf &&
      lineBuilder_.BuildBytes(record_.Columns(), byteOf, lines.LineSpace(kBillingLineLength))) {
    lines.CommitLine(kBillingLineLength);
    return;
  }
  lineBuilder_.Build(record_.Columns(), line_);
  lines.Add(line_);
}

const rtl::String& TPluginExport1HarbelText::ProgressText(const TBillingColumnTexts& texts,
                                                          TProgressText& text) const {
  NormalizeSiteIdInto(texts[colSite], text.siteId);
  if (text.exporting.empty()) {
    text.exporting = LoadStr(Str::ExportingSiteId);
    text.inserted = LoadStr(Str::Inserted);
    text.text = text.exporting + u": ";
  }
  // "<exporting>: <site id> <serial number>: <inserted>": the words before the site id stay in
  // place from record to record.
  const size_t start = text.exporting.size() + 2;
  const rtl::StringView serialNo = texts[colSerialNo];
  text.text.resize(start + text.siteId.size() + 1 + serialNo.size() + 2 + text.inserted.size());
  char16_t* p = text.text.data() + start;
  const auto put = [&p](rtl::StringView piece) { p = std::copy_n(piece.data(), piece.size(), p); };
  put(text.siteId);
  put(u" ");
  put(serialNo);
  put(u": ");
  put(text.inserted);
  return text.text;
}

void TPluginExport1HarbelText::DoMessage(const rtl::String& text) {
  if (onMessage_.code) onMessage_.code(onMessage_.data, text.c_str());
}

void TPluginExport1HarbelText::DoProgress(int32_t position, int32_t total) {
  if (onProgress_.code) onProgress_.code(onProgress_.data, position, total);
}

void TPluginExport1HarbelText::DoExportStarted() {
  if (onExportStarted_.code) onExportStarted_.code(onExportStarted_.data, this);
}

void TPluginExport1HarbelText::DoExportFinished() {
  if (onExportFinished_.code) onExportFinished_.code(onExportFinished_.data, this);
}

void TPluginExport1HarbelText::DoEditorClosed() {
  if (onEditorClosed_.code) onEditorClosed_.code(onEditorClosed_.data, this);
}

}  // namespace harbel
