// An export description for qorhost validate's order checks: its readings dataset is empty and
// its folder does not exist, so a run over it reads no record and writes no file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Unit_ExportDesc.h"
#include "contract/HostParamList.h"
#include "contract/HostVariant.h"

namespace qorhost {

// A field whose value is always Null.
class ProbeField : public TField {
 public:
  // Clears the result first, so a string it held is freed, then marks it Null whatever field was
  // asked for.
  void GetValue(QorVariant* result) override {
    QorVariantClear(result);
    result->vt = qvtNull;
  }
};

// Every field exists; there are no records.
class ProbeDataSet : public TDataSet {
 public:
  // The dataset reports end-of-file from the start and zero records, so a First/Next loop over it
  // reads nothing.
  void Open() override {}
  // Any field name finds the same always-Null field, so a lookup by name never comes back empty.
  TField* FindField(const char16_t*) override { return &field_; }
  void First() override {}
  void Next() override {}
  bool GetEof() override { return true; }
  int32_t GetRecNo() override { return 0; }
  int32_t GetRecordCount() override { return 0; }

 private:
  ProbeField field_;
};

// Keeps the columns a caller sets without storing them; unlike the host's list, an index outside
// the list answers nullptr instead of raising.
class ProbeColumnList : public TExportColumnList {
 public:
  // Shrinking to zero frees every column name the list still owns.
  ~ProbeColumnList() { SetCount(0); }
  // A negative count reads as 0; the names of entries cut off are freed before the resize, and new
  // entries start with no name, 0 and false.
  void SetCount(int32_t count) override {
    const size_t size = count > 0 ? static_cast<size_t>(count) : 0;
    for (size_t i = size; i < columns_.size(); ++i) QorBStrFree(columns_[i].ColumnName);
    columns_.resize(size, TExportColumn{nullptr, 0, false});
  }
  int32_t GetCount() override { return static_cast<int32_t>(columns_.size()); }
  TExportColumn* GetItem(int32_t index) override {
    return index >= 0 && static_cast<size_t>(index) < columns_.size()
               ? &columns_[static_cast<size_t>(index)]
               : nullptr;
  }

 private:
  std::vector<TExportColumn> columns_;
};

// Only the folder, file name, columns and parameters keep what is set on them; every other setter
// drops its value, and the other getters answer a cleared value or an empty name.
class ProbeExportDesc : public TExportDesc {
 public:
  // folder: a folder that does not exist.
  explicit ProbeExportDesc(const std::u16string& folder) {
    // The file name is fixed here and sits inside the missing folder given, so no file can be
    // written there.
    Assign(folder_.get(), folder);
    Assign(fileName_.get(), u"validate.txt");
  }

  void SetName(const char16_t*) override {}
  void SetPluginId(int32_t) override {}
  void SetFolder(const QorVariant* value) override { CopyVariant(folder_.get(), value); }
  void SetFileName(const QorVariant* value) override { CopyVariant(fileName_.get(), value); }
  void SetDescription(const QorVariant*) override {}
  void SetFirstSwitch(bool) override {}
  void SetSecondSwitch(bool) override {}
  void SetNumericSetting(const QorVariant*) override {}
  void SetTimeRange(const QorVariant*) override {}
  void SetDateFrom(const QorVariant*) override {}
  void SetDateTo(const QorVariant*) override {}
  void Unused12() override {}
  void Unused13() override {}
  void Unused14() override {}
  void Unused15() override {}
  void GetName(QorBStr* result) override { QorBStrAssign(result, nullptr, 0); }
  void Unused17() override {}
  void GetFolder(QorVariant* result) override { CopyVariant(result, folder_.get()); }
  void GetFileName(QorVariant* result) override { CopyVariant(result, fileName_.get()); }
  void GetDescription(QorVariant* result) override { QorVariantClear(result); }
  void Unused21() override {}
  void Unused22() override {}
  void Unused23() override {}
  void GetTimeRange(QorVariant* result) override { QorVariantClear(result); }
  void GetDateFrom(QorVariant* result) override { QorVariantClear(result); }
  void GetDateTo(QorVariant* result) override { QorVariantClear(result); }
  void Unused27() override {}
  void Unused28() override {}
  void Unused29() override {}
  void Unused30() override {}
  void Unused31() override {}
  TExportColumnList* GetColumns() override { return &columns_; }
  void Unused33() override {}
  TD4ParamList* GetParams() override { return &params_; }
  void Unused35() override {}
  void Unused36() override {}
  void Save() override {}
  void SaveAsNew() override {}
  void Delete() override {}
  TDataSet* GetDataSet() override { return &dataSet_; }

 private:
  // Clears the target first so a string it already held is freed, then stores a newly allocated
  // copy of the text.
  static void Assign(QorVariant* target, const std::u16string& text) {
    QorVariantClear(target);
    target->vt = qvtString;
    target->strVal = QorBStrAlloc(text.data(), static_cast<uint32_t>(text.size()));
  }

  HostVariant folder_, fileName_;
  ProbeColumnList columns_;
  HostParamList params_;
  ProbeDataSet dataSet_;
};

}  // namespace qorhost
