/*
 * Serves the host's import calls for a fixed-width billing file. GetDefaultParams fills the
 * parameter block, the options and the field map, offering the folder remembered from the last
 * successful load. OpenSource then loads the file named by Folder and FileName and resets the read
 * position. Each ReadRecord takes the next line and has ReadLine split it into columns and store
 * 11 host values. OpenSource and ReadRecord catch their failures into errorText_, which
 * GetErrorText answers.
 */
#include "Unit_PluginImport1HarbelText.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <numeric>

#include "Exception.h"
#include "FileUtils.h"
#include "SysUtils.h"
#include "Unit_Billing_Columns.h"
#include "Unit_Billing_SiteId.h"
#include "Unit_Billing_TxtUtils.h"
#include "Unit_HostVariant.h"
#include "Unit_PluginText.h"
#include "Unit_Registry.h"
#include "Unit_StringTable.h"

namespace harbel {

namespace {
// A line yields 10 columns, but a record has 11 values: the serial number fills two of them, and
// one holds a fixed unit text.
constexpr int16_t kRecordValueCount = 11;

// The host field that receives each value of a record, by value index.
constexpr const char16_t* kFieldNames[kRecordValueCount] = {
    u"SITE",    u"SBH_SERIALNO", u"STREET",   u"STREETNO1", u"STREETNO2",   u"CSTNAME",
    u"SITELCT", u"ADC_VALF",     u"SBH_VALF", u"SBH_UNT",   u"AMR_SERIALNO"};

// Where the folder of the last file loaded is remembered, in the per-user settings.
constexpr const char16_t* kSettingsSection = u"Import 1. Harbel";
constexpr const char16_t* kMruFolder = u"MRU Folder";

// The message of a failure as the platform reports it.
rtl::String MessageOf(const std::exception& error) {
  // Platform exceptions keep their own message, an allocation failure gets a fixed text, and any
  // other exception's what() is read as UTF-8.
  if (const auto* platformError = dynamic_cast<const rtl::Exception*>(&error))
    return platformError->Message();
  if (dynamic_cast<const std::bad_alloc*>(&error)) return u"Out of memory";
  return rtl::Utf8ToString(error.what());
}
}  // namespace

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
  // A file with more lines than int32_t can count reports INT32_MAX.
  return static_cast<int32_t>(std::min<size_t>(lines_.Count(), INT32_MAX));
}

int32_t TPluginImport1HarbelText::GetReservedImportValue() {
  return 0;
}

void TPluginImport1HarbelText::GetDefaultParams(TImportParams* params) {
  params->Reserved = 0;
  params->PluginId = kImportPluginId;
  StoreHostNull(params->Folder);
  StoreHostNull(params->FileName);
  StoreHostNull(params->Third);
  // Without per-user settings, or with no remembered folder, Folder stays Null.
  if (TRegCurrentUser* settings = RegCurrentUser()) {
    const rtl::String folder = settings->ReadString(kSettingsSection, kMruFolder, rtl::String());
    if (!folder.empty()) StoreHostString(params->Folder, folder);
  }
  // Each option goes to the host's parameter list as a host variant built from the platform value.
  const auto setOption = [&](const char16_t* name, const rtl::Variant& value) {
    THostVariant hostValue(value);
    params->ParamList->SetValue(name, hostValue.get());
  };
  setOption(u"Update_Existing_Records", rtl::Variant::FromBool(true));
  setOption(u"Search_Existing_Source", rtl::Variant::FromString(u"SITE"));
  setOption(u"Search_Existing_Target", rtl::Variant::FromString(u"SITE"));
  setOption(u"Use_Route_Name", rtl::Variant::FromString(u"0"));
  setOption(u"Use_Sequence", rtl::Variant::FromString(u"0"));
  // The field map is filled here as well, so the default parameters are complete without a
  // separate GetFieldMap call.
  GetFieldMap(params);
}

void TPluginImport1HarbelText::GetFieldMap(TImportParams* params) {
  // FieldMap must have room for all kRecordValueCount entries; entry i maps value i to
  // kFieldNames[i].
  for (int16_t index = 0; index < kRecordValueCount; ++index) {
    TFieldMapEntry& entry = params->FieldMap[index];
    entry.ValueIndex = index;
    AnswerText(&entry.FieldName, kFieldNames[index]);
  }
}

bool TPluginImport1HarbelText::OpenSource(TImportParams* params) {
  errorText_.clear();
  try {
    const rtl::String folder = rtl::VarToStr(ToVariant(params->Folder));
    const rtl::Variant folderPart =
        rtl::Variant::FromString(rtl::IncludeTrailingPathDelimiter(folder));
    // The file name is appended to the folder with its delimiter; folder "C:\data" and file
    // "a.txt" give "C:\data\a.txt".
    const rtl::String path = rtl::VarAdd(folderPart, ToVariant(params->FileName)).AsString();
    // Loaded aside first, so that a file that cannot be read leaves the previous lines.
    rtl::TextLines loaded = rtl::TextLines::LoadFromFile(path);
    lines_ = std::move(loaded);
    position_ = 0;
    // Looked up again on each successful open, so every record's message reuses it without a
    // string-table lookup.
    importingText_ = LoadStr(Str::ImportingSiteId);
    // The folder is remembered only after the file has loaded.
    if (TRegCurrentUser* settings = RegCurrentUser())
      settings->WriteString(kSettingsSection, kMruFolder, folder);
    return true;
  } catch (const std::exception& error) {
    errorText_ = MessageOf(error);
    return false;
  }
}

bool TPluginImport1HarbelText::ReadRecord(QorVariant* values) {
  errorText_.clear();
  // Because position_ has already moved on, a line that fails to read is not retried; the next
  // call reads the line after it.
  const int64_t index = position_++;  // every call consumes a line, also past the end of the data
  if (index >= static_cast<int64_t>(lines_.Count())) return false;
  try {
    ReadLine(index, values);
    return true;
  } catch (const std::exception& error) {
    // The line number in the message is the zero-based index, so the file's first line is reported
    // as 0.
    errorText_ = LoadStr(Str::SourceLineReadFailed) + u" - " + LoadStr(Str::Line) + u": " +
                 rtl::IntToStr(index) + u"  " + LoadStr(Str::Error) + u": " + MessageOf(error);
    return false;
  }
}

void TPluginImport1HarbelText::ReadLine(int64_t index, QorVariant* values) {
  const TColumnWidths& widths = ImportColumnWidths();
  // Characters past the last column read are never looked at, so they are not decoded either.
  const size_t lineLength =
      static_cast<size_t>(std::accumulate(widths.begin(), widths.begin() + kColumnsRead, 0));
  lines_.LineInto(static_cast<size_t>(index), line_, lineLength);
  rtl::StringView fields[kColumnsRead];
  TImportTxtUtils::SplitLineViews(line_, widths.data(), kColumnsRead, fields);
  NormalizeSiteIdInto(fields[0], siteId_);
  const rtl::StringView serialNumber = fields[1];
  // The message text is built only when the host has set a message callback, saving the string
  // work on each record otherwise.
  if (onMessage_.code) {
    message_.assign(importingText_).append(u": ").append(siteId_);
    message_.append(u" ").append(serialNumber);
    DoMessage(message_);
  }

  StoreHostString(values[0], siteId_);
  StoreHostString(values[1], serialNumber);
  // Value 10 repeats the serial number of value 1, so two host fields receive it.
  StoreHostString(values[10], serialNumber);
  StoreHostString(values[2], fields[3]);
  StoreWithoutLeadingZeros(values[3], fields[4]);
  StoreWithoutLeadingZeros(values[4], fields[5]);
  StoreHostString(values[5], fields[6]);
  StoreHostString(values[6], fields[7]);
  // Converted before storing: a value that fails keeps what the host's variant held.
  StoreHostDouble(values[7], rtl::StrToFloat(fields[8]));
  StoreHostDouble(values[8], rtl::StrToFloat(fields[9]));
  StoreHostString(values[9], u"m3");
}

void TPluginImport1HarbelText::ReservedImportNotify() {}

void TPluginImport1HarbelText::DoMessage(const rtl::String& text) {
  if (onMessage_.code) onMessage_.code(onMessage_.data, text.c_str());
}

void TPluginImport1HarbelText::StoreWithoutLeadingZeros(QorVariant& target, rtl::StringView text) {
  // "0012" stores "12", while "000" and an empty text both find no non-zero character and store
  // Null.
  const size_t first = text.find_first_not_of(u'0');
  if (first == rtl::StringView::npos)
    StoreHostNull(target);
  else
    StoreHostString(target, text.substr(first));
}

}  // namespace harbel
