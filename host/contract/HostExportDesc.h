// qorhost's export description (TExportDesc) with its column list: one export set, loaded from
// and saved to the export-set store, whose readings dataset comes from qorhost's database.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Database.h"
#include "HostParamList.h"
#include "HostVariant.h"
#include "ObservedDataSet.h"
#include "Unit_ExportDesc.h"
#include "store/ExportSetStore.h"
#include "store/ReadingsDataSet.h"

namespace qorhost {

class HostExportColumnList : public TExportColumnList {
 public:
  HostExportColumnList() = default;
  ~HostExportColumnList();
  HostExportColumnList(const HostExportColumnList&) = delete;
  HostExportColumnList& operator=(const HostExportColumnList&) = delete;

  void SetCount(int32_t count) override;
  int32_t GetCount() override { return static_cast<int32_t>(columns_.size()); }
  // Raises std::out_of_range for an index outside the list.
  TExportColumn* GetItem(int32_t index) override;

  std::vector<ExportSetColumn> Columns() const;
  void Assign(const std::vector<ExportSetColumn>& columns);

 private:
  std::vector<TExportColumn> columns_;
};

class HostExportDesc : public TExportDesc {
 public:
  // A description standing for `set` (a new, unsaved one when its id is 0).
  HostExportDesc(Database& database, ExportSetStore& store, const ExportSetRecord& set);
  ~HostExportDesc();
  HostExportDesc(const HostExportDesc&) = delete;
  HostExportDesc& operator=(const HostExportDesc&) = delete;

  void SetName(const char16_t* name) override;
  void SetPluginId(int32_t id) override { pluginId_ = id; }
  void SetFolder(const QorVariant* value) override { CopyVariant(folder_.get(), value); }
  void SetFileName(const QorVariant* value) override { CopyVariant(fileName_.get(), value); }
  void SetDescription(const QorVariant* value) override { CopyVariant(description_.get(), value); }
  void SetFirstSwitch(bool value) override { firstSwitch_ = value; }
  void SetSecondSwitch(bool value) override { secondSwitch_ = value; }
  void SetNumericSetting(const QorVariant* value) override {
    CopyVariant(numericSetting_.get(), value);
  }
  void SetTimeRange(const QorVariant* value) override { CopyVariant(timeRange_.get(), value); }
  void SetDateFrom(const QorVariant* value) override { CopyVariant(dateFrom_.get(), value); }
  void SetDateTo(const QorVariant* value) override { CopyVariant(dateTo_.get(), value); }
  void Unused12() override {}
  void Unused13() override {}
  void Unused14() override {}
  void Unused15() override {}
  void GetName(QorBStr* result) override;
  void Unused17() override {}
  void GetFolder(QorVariant* result) override { CopyVariant(result, &folder_.value()); }
  void GetFileName(QorVariant* result) override { CopyVariant(result, &fileName_.value()); }
  void GetDescription(QorVariant* result) override { CopyVariant(result, &description_.value()); }
  void Unused21() override {}
  void Unused22() override {}
  void Unused23() override {}
  void GetTimeRange(QorVariant* result) override { CopyVariant(result, &timeRange_.value()); }
  void GetDateFrom(QorVariant* result) override { CopyVariant(result, &dateFrom_.value()); }
  void GetDateTo(QorVariant* result) override { CopyVariant(result, &dateTo_.value()); }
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
  // Stores the set; raises std::runtime_error when its name is empty or taken.
  void Save() override;
  // Makes the description stand for a new, unsaved set named "<name> (copy)" (numbered when
  // that is taken); nothing is stored until Save.
  void SaveAsNew() override;
  // Removes the stored set; the description then stands for a new one.
  void Delete() override;
  // The readings of the set's time range on today's date; every call answers a new dataset and
  // ends the one answered before.
  TDataSet* GetDataSet() override;
  // Datasets answered from now on tell `observer` each record they move to.
  void ObserveRecords(ObservedDataSet::Observer observer) { observer_ = std::move(observer); }

  // The set as it would be stored now.
  ExportSetRecord Record() const;
  // The time range's span on the day `today` (a day number).
  ReadingSpan Span(double today) const;

 private:
  Database& database_;
  ExportSetStore& store_;
  int64_t id_ = 0;
  std::u16string name_;
  std::optional<int64_t> pluginId_;
  std::optional<bool> firstSwitch_, secondSwitch_;
  HostVariant folder_, fileName_, description_, numericSetting_, timeRange_, dateFrom_, dateTo_;
  HostExportColumnList columns_;
  HostParamList params_;
  std::unique_ptr<ReadingsDataSet> dataSet_;
  ObservedDataSet::Observer observer_;
  std::unique_ptr<ObservedDataSet> observed_;
};

}  // namespace qorhost
