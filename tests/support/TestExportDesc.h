// An export description as a host keeps one, for tests of the export plug-in: it stores what the
// plug-in sets, answers it back, records which setters were called, and hands out a dataset the
// test provides.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Unit_DataSetFields.h"
#include "Unit_ExportDesc.h"
#include "Variant.h"

namespace testsupport {

// The host's form of a platform variant; the caller clears it.
inline QorVariant ToQorVariant(const rtl::Variant& value) {
  // QorVariantInit leaves the variant empty, so the Empty case needs no further work.
  QorVariant result;
  QorVariantInit(&result);
  switch (value.type()) {
    case rtl::Variant::Type::Empty:
      break;
    case rtl::Variant::Type::Null:
      result.vt = qvtNull;
      break;
    case rtl::Variant::Type::Integer:
      result.vt = qvtInteger;
      result.intVal = value.AsInteger();
      break;
    case rtl::Variant::Type::Byte:
      result.vt = qvtByte;
      // The number is narrowed by a plain cast to fit the byte field.
      result.byteVal = static_cast<uint8_t>(value.NumberValue());
      break;
    case rtl::Variant::Type::Double:
      result.vt = qvtDouble;
      result.dblVal = value.NumberValue();
      break;
    case rtl::Variant::Type::Date:
      result.vt = qvtDate;
      result.dblVal = value.NumberValue();
      break;
    case rtl::Variant::Type::Boolean:
      result.vt = qvtBoolean;
      // True is stored as -1 and false as 0.
      result.boolVal = value.AsBoolean() ? -1 : 0;
      break;
    case rtl::Variant::Type::String: {
      const std::u16string& text = value.StringValue();
      result.vt = qvtString;
      // The text is copied into a newly allocated host string. The caller frees it by clearing the
      // result.
      result.strVal = QorBStrAlloc(text.data(), static_cast<uint32_t>(text.size()));
      break;
    }
  }
  return result;
}

// Keeps the parameters the plug-in sets, by name, as platform variants, and answers them back in
// host form.
class TestParamList : public TD4ParamList {
 public:
  void Unused1() override {}
  void SetValue(const char16_t* name, const QorVariant* value) override {
    values_[name] = harbel::ToVariant(*value);
  }
  void Unused3() override {}
  void Unused4() override {}
  // The caller's variant is cleared before being overwritten, so a string it held is released
  // first. A name that was never set answers Null.
  void GetValue(const char16_t* name, QorVariant* result) override {
    QorVariantClear(result);
    const auto it = values_.find(name);
    *result = ToQorVariant(it != values_.end() ? it->second : rtl::Variant::Null());
  }

 private:
  std::map<std::u16string, rtl::Variant> values_;
};

class TestColumnList : public TExportColumnList {
 public:
  // Shrinking to zero frees every column name that is still held.
  ~TestColumnList() { SetCount(0); }
  // Column names beyond the new count are freed before the vector shrinks. For example, going from
  // 3 to 1 frees the names of columns 1 and 2. Growing appends columns with a null name, zero and
  // Enabled false.
  void SetCount(int32_t count) override {
    for (size_t i = static_cast<size_t>(count); i < columns_.size(); ++i) {
      QorBStrFree(columns_[i].ColumnName);
    }
    columns_.resize(static_cast<size_t>(count), TExportColumn{nullptr, 0, false});
  }
  int32_t GetCount() override { return static_cast<int32_t>(columns_.size()); }
  // at() throws std::out_of_range for an index outside the list instead of handing out a stray
  // pointer.
  TExportColumn* GetItem(int32_t index) override {
    return &columns_.at(static_cast<size_t>(index));
  }

  std::u16string NameAt(size_t index) const {
    const QorBStr name = columns_.at(index).ColumnName;
    // A null name is replaced by an empty literal, so the string is never built from a null
    // pointer.
    return std::u16string(name ? name : u"", QorBStrLength(name));
  }
  bool EnabledAt(size_t index) const { return columns_.at(index).Enabled; }

 private:
  std::vector<TExportColumn> columns_;
};

// Every setter goes through Store, which keeps the value under the setter's name and appends that
// name to setterCalls. Getters read the value back through Answer. Columns and parameters are
// members of the description, and the dataset is whatever the test assigned.
class TestExportDesc : public TExportDesc {
 public:
  // What the setters stored, by setter name ("Folder", "TimeRange", ...).
  std::map<std::string, rtl::Variant> values;
  // Setter names in call order, with repeats, whereas values keeps only the last value for each
  // name.
  std::vector<std::string> setterCalls;
  TestColumnList columns;
  TestParamList params;
  TDataSet* dataSet = nullptr;
  int getDataSetCalls = 0;

  // A null name is stored as an empty string.
  void SetName(const char16_t* name) override {
    Store("Name", rtl::Variant::FromString(name ? name : u""));
  }
  void SetPluginId(int32_t id) override { Store("PluginId", rtl::Variant::FromInt(id)); }
  void SetFolder(const QorVariant* v) override { Store("Folder", harbel::ToVariant(*v)); }
  void SetFileName(const QorVariant* v) override { Store("FileName", harbel::ToVariant(*v)); }
  void SetDescription(const QorVariant* v) override { Store("Description", harbel::ToVariant(*v)); }
  void SetFirstSwitch(bool v) override { Store("FirstSwitch", rtl::Variant::FromBool(v)); }
  void SetSecondSwitch(bool v) override { Store("SecondSwitch", rtl::Variant::FromBool(v)); }
  void SetNumericSetting(const QorVariant* v) override {
    Store("NumericSetting", harbel::ToVariant(*v));
  }
  void SetTimeRange(const QorVariant* v) override { Store("TimeRange", harbel::ToVariant(*v)); }
  void SetDateFrom(const QorVariant* v) override { Store("DateFrom", harbel::ToVariant(*v)); }
  void SetDateTo(const QorVariant* v) override { Store("DateTo", harbel::ToVariant(*v)); }
  void Unused12() override {}
  void Unused13() override {}
  void Unused14() override {}
  void Unused15() override {}
  // The stored name is converted to text and assigned into the caller's host string.
  void GetName(QorBStr* result) override {
    const std::u16string name = rtl::VarToStr(Get("Name"));
    QorBStrAssign(result, name.data(), static_cast<uint32_t>(name.size()));
  }
  void Unused17() override {}
  void GetFolder(QorVariant* result) override { Answer("Folder", result); }
  void GetFileName(QorVariant* result) override { Answer("FileName", result); }
  void GetDescription(QorVariant* result) override { Answer("Description", result); }
  void Unused21() override {}
  void Unused22() override {}
  void Unused23() override {}
  void GetTimeRange(QorVariant* result) override { Answer("TimeRange", result); }
  void GetDateFrom(QorVariant* result) override { Answer("DateFrom", result); }
  void GetDateTo(QorVariant* result) override { Answer("DateTo", result); }
  void Unused27() override {}
  void Unused28() override {}
  void Unused29() override {}
  void Unused30() override {}
  void Unused31() override {}
  TExportColumnList* GetColumns() override { return &columns; }
  void Unused33() override {}
  TD4ParamList* GetParams() override { return &params; }
  void Unused35() override {}
  void Unused36() override {}
  void Save() override {}
  void SaveAsNew() override {}
  void Delete() override {}
  // Calls are counted so a test can check how often the plug-in asks for data. It returns null
  // until the test sets dataSet.
  TDataSet* GetDataSet() override {
    ++getDataSetCalls;
    return dataSet;
  }

  // A name that no setter has stored answers Null.
  rtl::Variant Get(const std::string& name) const {
    const auto it = values.find(name);
    return it != values.end() ? it->second : rtl::Variant::Null();
  }

 private:
  // A repeated setter overwrites the earlier value, while the call list keeps every call.
  void Store(const std::string& name, rtl::Variant value) {
    values[name] = std::move(value);
    setterCalls.push_back(name);
  }
  // The result is cleared before the answer is written, so a string left in it is freed. An unset
  // name answers Null.
  void Answer(const std::string& name, QorVariant* result) {
    QorVariantClear(result);
    *result = ToQorVariant(Get(name));
  }
};

}  // namespace testsupport
