// A readings dataset held in memory, for tests that run the editor's preview and export. A hook
// runs on every move to the next record, inside the run, to act as the user would meanwhile.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Unit_DataSet.h"
#include "Variant.h"
#include "support/TestExportDesc.h"

namespace formtest {

using Record = std::map<std::u16string, rtl::Variant>;

class MemoryDataSet : public TDataSet {
 public:
  explicit MemoryDataSet(std::vector<Record> records) : records_(std::move(records)) {}

  void Open() override {}
  TField* FindField(const char16_t* name) override {
    if (!records_.empty() && !records_.front().count(name)) return nullptr;
    auto& field = fields_[name];
    if (!field) field = std::make_unique<Field>(*this, name);
    return field.get();
  }
  void First() override { position_ = 0; }
  void Next() override {
    ++position_;
    if (onNext) onNext(position_);
  }
  bool GetEof() override { return position_ >= records_.size(); }
  int32_t GetRecNo() override { return static_cast<int32_t>(position_ + 1); }
  int32_t GetRecordCount() override { return static_cast<int32_t>(records_.size()); }

  std::function<void(size_t position)> onNext;

 private:
  class Field : public TField {
   public:
    Field(MemoryDataSet& owner, std::u16string name) : owner_(owner), name_(std::move(name)) {}
    void GetValue(QorVariant* result) override {
      QorVariantClear(result);
      *result = testsupport::ToQorVariant(owner_.records_.at(owner_.position_).at(name_));
    }

   private:
    MemoryDataSet& owner_;
    std::u16string name_;
  };

  std::vector<Record> records_;
  std::map<std::u16string, std::unique_ptr<Field>> fields_;
  size_t position_ = 0;
};

// A reading record with every field the export binds.
inline Record Reading(const char16_t* site, const char16_t* serial, double previous, double value,
                      const char16_t* date) {
  auto text = [](const char16_t* t) { return rtl::Variant::FromString(t); };
  return {{u"SITE", text(site)},
          {u"SERIALNO", text(serial)},
          {u"STREET", text(u"Main Street")},
          {u"STREETNO1", text(u"12")},
          {u"STREETNO2", rtl::Variant::Null()},
          {u"CSTNAME", text(u"Smith")},
          {u"SITELCT", text(u"Cellar")},
          {u"ADC_VALF", rtl::Variant::FromDouble(5)},
          {u"SBH_VALF", rtl::Variant::FromDouble(previous)},
          {u"VALF", rtl::Variant::FromDouble(value)},
          {u"DT_RDT_DATE", text(date)}};
}

}  // namespace formtest
