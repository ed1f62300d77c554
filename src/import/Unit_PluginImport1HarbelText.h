// The import plug-in (id 107).
#pragma once

#include <cstdint>

#include "String.h"
#include "TextFile.h"
#include "Unit_PluginImport.h"
#include "Variant.h"

namespace harbel {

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
  // Stores the text without its leading "0" characters; Null when nothing is left.
  static void StoreWithoutLeadingZeros(QorVariant& target, rtl::StringView text);
  // Splits the line at `index` into its columns and fills the record from them.
  void ReadLine(int64_t index, QorVariant* values);

  rtl::String errorText_;  // the last failure of OpenSource or ReadRecord
  // The loaded billing file, kept as its bytes and decoded line by line as records are read:
  // a large file then takes little more memory than its size.
  rtl::TextLines lines_;
  // The line being read and the texts made from it; members so that reading a record reuses
  // their storage.
  rtl::String line_;
  rtl::String siteId_;
  rtl::String message_;
  rtl::String importingText_;  // the message's first words, looked up once per file
  // The columns a record is made of: the rest of a line is never read.
  static constexpr size_t kColumnsRead = 10;
  // Index of the next line to read. It grows by one with every ReadRecord, also past the end
  // of the data, so it is wider than the record count.
  int64_t position_ = 0;
  TPluginMessageEvent onMessage_{};
};

}  // namespace harbel
