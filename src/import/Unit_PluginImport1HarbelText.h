// The import plug-in (id 107) and the import side of the billing record format.
#pragma once

#include "String.h"
#include "StringList.h"
#include "Unit_Import_TxtUtils.h"
#include "Unit_PluginImport.h"

namespace harbel {

// The import width table, 15 columns, 176 characters; built on first use, shared afterwards.
const TColumnWidths& ImportColumnWidths();

// The host form of a billing-form site id: 'ABCDEFGHIJKL' -> 'ABCD-EFGH-IJKL' (characters from
// the thirteenth on dropped); a value shorter than 12 once trimmed is returned unchanged.
rtl::String NormalizeSiteId(rtl::StringView siteId);

inline constexpr int32_t kImportPluginId = 107;
inline constexpr char16_t kImportPluginKey[] = u"QorPlugin_Import";

// Reads a billing file and hands the host one meter-site record of 11 values per line.
class TPluginImport1HarbelText : public TPluginImport {
 public:
  TPluginImport1HarbelText();
  ~TPluginImport1HarbelText() override;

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

  // TPluginImport
  int32_t GetFieldCount() override;
  int32_t GetValueCount() override;
  int32_t GetRecordCount() override;
  int32_t GetReservedImportValue() override;
  void GetDefaultParams(TImportParams* params) override;
  void GetFieldMap(TImportParams* params) override;
  bool OpenSource(TImportParams* params) override;
  bool ReadRecord(QorVariant* values) override;
  void ReservedImportNotify() override;

 private:
  void DoMessage(const rtl::String& text);

  rtl::String errorText_;    // the last failure of OpenSource or ReadRecord
  rtl::TStringList lines_;   // the loaded billing file
  rtl::TStringList fields_;  // the columns of the line being read
  int32_t position_ = 0;     // index of the next line to read
  TPluginMessageEvent onMessage_{};
};

}  // namespace harbel
