#include "Unit_PluginImport1HarbelText.h"

#include <memory>

#include "Unit_PluginText.h"
#include "Unit_StringTable.h"

namespace harbel {

namespace {
std::unique_ptr<TColumnWidths> g_importWidths;

constexpr int32_t kRecordValueCount = 11;
}  // namespace

const TColumnWidths& ImportColumnWidths() {
  if (!g_importWidths)
    g_importWidths = std::make_unique<TColumnWidths>(
        TColumnWidths{12, 8, 16, 16, 4, 5, 27, 40, 6, 6, 6, 6, 13, 6, 5});
  return *g_importWidths;
}

rtl::String NormalizeSiteId(rtl::StringView siteId) {
  if (rtl::TrimView(siteId).size() < 12) return rtl::String(siteId);
  rtl::String result;
  result.reserve(14);
  result.append(siteId.substr(0, 4)).append(u"-");
  result.append(siteId.substr(4, 4)).append(u"-");
  result.append(siteId.substr(8, 4));
  return result;
}

// ---- TPluginImport1HarbelText ---------------------------------------------------------------

TPluginImport1HarbelText::TPluginImport1HarbelText() = default;

TPluginImport1HarbelText::~TPluginImport1HarbelText() = default;

// The import reports no progress positions.
void TPluginImport1HarbelText::SetOnProgress(TPluginProgressEvent) {}

void TPluginImport1HarbelText::SetOnMessage(TPluginMessageEvent event) {
  onMessage_ = event;
}

void TPluginImport1HarbelText::GetKey(QorBStr* result) {
  AnswerText(result, kImportPluginKey);
}

void TPluginImport1HarbelText::GetCaption(QorBStr* result) {
  AnswerText(result, LoadStr(Str::ImportCaption));
}

void TPluginImport1HarbelText::GetName(QorBStr* result) {
  AnswerText(result, LoadStr(Str::PluginName));
}

void TPluginImport1HarbelText::GetDescription(QorBStr* result) {
  AnswerText(result, LoadStr(Str::ImportDescription));
}

int32_t TPluginImport1HarbelText::GetId() {
  return kImportPluginId;
}

int32_t TPluginImport1HarbelText::GetReservedValue() {
  return 0;
}

void TPluginImport1HarbelText::GetErrorText(QorBStr* result) {
  AnswerText(result, errorText_);
}

void TPluginImport1HarbelText::ReservedNotify() {}

bool TPluginImport1HarbelText::IsKey(const char16_t* key) {
  return ArgumentText(key) == kImportPluginKey;
}

int32_t TPluginImport1HarbelText::GetFieldCount() {
  return kRecordValueCount;
}

int32_t TPluginImport1HarbelText::GetValueCount() {
  return kRecordValueCount;
}

int32_t TPluginImport1HarbelText::GetRecordCount() {
  return lines_.Count();
}

int32_t TPluginImport1HarbelText::GetReservedImportValue() {
  return 0;
}

void TPluginImport1HarbelText::GetDefaultParams(TImportParams*) {}

void TPluginImport1HarbelText::GetFieldMap(TImportParams*) {}

bool TPluginImport1HarbelText::OpenSource(TImportParams*) {
  errorText_.clear();
  return false;
}

bool TPluginImport1HarbelText::ReadRecord(QorVariant*) {
  errorText_.clear();
  ++position_;  // every call consumes a line, also past the end of the data
  return false;
}

void TPluginImport1HarbelText::ReservedImportNotify() {}

void TPluginImport1HarbelText::DoMessage(const rtl::String& text) {
  if (onMessage_.code) onMessage_.code(onMessage_.data, text.c_str());
}

}  // namespace harbel
