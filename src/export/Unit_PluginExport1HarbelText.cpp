#include "Unit_PluginExport1HarbelText.h"

#include <memory>

#include "Exception.h"
#include "Unit_PluginText.h"
#include "Unit_StringTable.h"

namespace harbel {

namespace {
std::unique_ptr<TColumnWidths> g_exportWidths;

rtl::String& SkinName() {
  static rtl::String name;
  return name;
}
}  // namespace

const TColumnWidths& ExportColumnWidths() {
  if (!g_exportWidths)
    g_exportWidths = std::make_unique<TColumnWidths>(
        TColumnWidths{12, 8, 16, 16, 4, 5, 27, 40, 6, 6, 6, 6, 13, 6, 5, 47});
  return *g_exportWidths;
}

rtl::String BillingSiteId(rtl::StringView hostSiteId) {
  if (hostSiteId.size() >= 10 && hostSiteId[4] == u'-' && hostSiteId[9] == u'-') {
    rtl::String result;
    result.append(hostSiteId.substr(0, 4));
    result.append(hostSiteId.substr(5, 4));
    result.append(hostSiteId.substr(10, 4));
    return result;
  }
  return rtl::String(hostSiteId);
}

const rtl::String& CurrentSkinName() {
  return SkinName();
}

void SetCurrentSkinName(rtl::StringView name) {
  SkinName() = rtl::String(name);
}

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
  exportDesc_ = desc;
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

// The export run comes with its own unit; until then an export cannot be made.
bool TPluginExport1HarbelText::Execute() {
  rtl::AbstractError();
}

void TPluginExport1HarbelText::Unused10() {
  rtl::AbstractError();
}

// The editor window comes with the forms; until then none can be made.
TPluginWindow TPluginExport1HarbelText::CreateEditor() {
  rtl::AbstractError();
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
