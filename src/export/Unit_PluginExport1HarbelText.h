// The export plug-in (id 108).
#pragma once

#include <array>

#include "String.h"
#include "StringList.h"
#include "Unit_Billing_Line.h"
#include "Unit_Export_EncodedLines.h"
#include "Unit_Lifetime.h"
#include "Unit_PluginExport.h"

namespace harbel {

inline constexpr int32_t kExportPluginId = 108;
inline constexpr char16_t kExportPluginKey[] = u"QorPlugin_Export";

// Writes the readings of the host's export description into a billing file.
class TPluginExport1HarbelText : public TPluginExport {
 public:
  TPluginExport1HarbelText();
  ~TPluginExport1HarbelText() override;

  // TPlugin
  void SetOnProgress(TPluginProgressEvent event) override;
  void SetOnMessage(TPluginMessageEvent event) override;
  void GetKey(QorBStr* result) override;
  void GetCaption(QorBStr* result) override;
  void GetName(QorBStr* result) override;
  void GetDescription(QorBStr* result) override;
  int32_t GetId() override;
  int32_t GetReservedValue() override;
  void GetErrorText(QorBStr* result) override;
  void ReservedNotify() override;
  bool IsKey(const char16_t* key) override;

  // TPluginExport. The Unused* positions stay abstract: they raise "Abstract Error".
  void Unused1() override;
  void Unused2() override;
  void Unused3() override;
  void Unused4() override;
  int32_t GetTotalCount() override;
  int32_t GetInsertedCount() override;
  int32_t GetUpdatedCount() override;
  int32_t GetSkippedCount() override;
  TExportDesc* GetExportDesc() override;
  void GetOutputFileName(QorBStr* result) override;
  void SetExportDesc(TExportDesc* desc) override;
  void SetOnEditorClosed(TPluginNotifyEvent event) override;
  void SetOnExportStarted(TPluginNotifyEvent event) override;
  void SetOnExportFinished(TPluginNotifyEvent event) override;
  void Unused5() override;
  void Unused6() override;
  void Unused7() override;
  void Unused8() override;
  void Unused9() override;
  bool Execute() override;
  void Unused10() override;
  TPluginWindow CreateEditor() override;

  // For the export-set editor. A preview callback receives the values list of every record.
  struct TExportPreviewEvent {
    void (*Code)(void* self, rtl::TStringList& values) = nullptr;
    void* Data = nullptr;
  };
  // One run over the description's readings: an export run without a preview callback, which
  // writes the billing file, or a preview run with one, which writes nothing. A run started
  // while another one is going on, a failed file-name check, and a dataset that cannot be
  // opened or lacks a field, raise; any later failure ends the run with the error text (export)
  // or an error box (preview).
  void RunExport(const TExportPreviewEvent& preview);
  // Fires the editor-closed notification; an editor window calls it when it is destroyed.
  void DoEditorClosed();
  // Ends with the plug-in object: its editor windows, which may outlive it, watch it.
  const TLifetimeAnchor& Lifetime() const { return lifetime_; }

 private:
  // Raises the library's error when the file name is empty, or a file is at the path the run
  // writes (the folder and the file name's last component) and the user does not allow
  // overwriting it.
  void ValidateFileNames();
  void RequireExportDesc() const;
  // Reads the current record into values (a preview) or adds its billing line to lines (an
  // export); an error names the site.
  void ConvertRecord(TDataSet& dataSet, rtl::TStringList* values, TEncodedLines* lines);
  void AddBillingLine(TEncodedLines& lines);
  void ExportRecords(TDataSet& dataSet, const TExportPreviewEvent& preview);
  // The progress text of an exported record, built in storage reused from record to record.
  struct TProgressText {
    rtl::String siteId, text;
    rtl::String exporting, inserted;  // the message's fixed words, looked up once per run
  };
  const rtl::String& ProgressText(const TBillingColumnTexts& texts, TProgressText& text) const;
  void DoMessage(const rtl::String& text);
  void DoProgress(int32_t position, int32_t total);
  void DoExportStarted();
  void DoExportFinished();

  TExportDesc* exportDesc_ = nullptr;  // the host's, not owned
  rtl::String errorText_;              // the message of the error that ended the last run
  rtl::String outputFileName_;         // the file that the last run wrote
  int32_t totalCount_ = 0;             // records total; no run changes it
  int32_t exportedCount_ = 0;          // billing lines built by the last run
  TBillingRecord record_;              // the dataset fields bound by a run
  TBillingLineBuilder lineBuilder_;    // the billing lines of a run
  rtl::String line_;                   // a line that needs the code page itself
  TPluginMessageEvent onMessage_{};
  TPluginProgressEvent onProgress_{};
  TPluginNotifyEvent onExportStarted_{};
  TPluginNotifyEvent onExportFinished_{};
  TPluginNotifyEvent onEditorClosed_{};
  // Switches that no operation sets: a cancel request, and updating an existing file in place.
  bool cancelRequested_ = false;
  bool running_ = false;  // a run is going on; another one, and SetExportDesc, are refused
  [[maybe_unused]] bool updateExisting_ = false;
  TLifetimeAnchor lifetime_;
};

}  // namespace harbel
