// Host-provided objects: the export description (an export set), its column list and columns.
// The host implements and owns them; the library keeps only the attached description, for as
// long as it is attached (Unit_PluginExport.h), and calls it on the host's main thread.
// Getters answer what the matching setter stored last; Null or empty means unset. Variant
// answers go into a caller-owned *result, cleared first. Positions named Unused* are the host's.
// Save, SaveAsNew and Delete raise a std::exception when the host cannot do them.
#ifndef QOR_UNIT_EXPORTDESC_H
#define QOR_UNIT_EXPORTDESC_H

#include "Unit_DataSet.h"
#include "Unit_PluginTypes.h"
#include "Unit_TD4ParamList.h"

namespace QorPlugin {

struct TExportColumn {
  QorBStr ColumnName;  // replaced by the assignment rule for answered text
  uint8_t Reserved;    // left alone
  bool Enabled;
};
static_assert(offsetof(TExportColumn, Reserved) == sizeof(void*), "TExportColumn layout");
static_assert(offsetof(TExportColumn, Enabled) == sizeof(void*) + 1, "TExportColumn layout");

class TExportColumnList {
 public:
  // 1. Makes count entries (new entries: empty name, Enabled false).
  virtual void SetCount(int32_t count) = 0;
  // 2. The number of entries; 0 marks a fresh description.
  virtual int32_t GetCount() = 0;
  // 3. The entry at index, written in place by the library; valid until the next SetCount.
  virtual TExportColumn* GetItem(int32_t index) = 0;

 protected:
  ~TExportColumnList() {}
};

class TExportDesc {
 public:
  // 1-11. Setters. Dates are qvtDouble day numbers; the time range is a small integer code.
  virtual void SetName(const char16_t* name) = 0;
  virtual void SetPluginId(int32_t id) = 0;
  virtual void SetFolder(const QorVariant* value) = 0;
  virtual void SetFileName(const QorVariant* value) = 0;
  virtual void SetDescription(const QorVariant* value) = 0;
  virtual void SetFirstSwitch(bool value) = 0;
  virtual void SetSecondSwitch(bool value) = 0;
  virtual void SetNumericSetting(const QorVariant* value) = 0;
  virtual void SetTimeRange(const QorVariant* value) = 0;
  virtual void SetDateFrom(const QorVariant* value) = 0;
  virtual void SetDateTo(const QorVariant* value) = 0;
  // 12-15.
  virtual void Unused12() = 0;
  virtual void Unused13() = 0;
  virtual void Unused14() = 0;
  virtual void Unused15() = 0;
  // 16. The set's name, answered into *result.
  virtual void GetName(QorBStr* result) = 0;
  // 17.
  virtual void Unused17() = 0;
  // 18-20.
  virtual void GetFolder(QorVariant* result) = 0;
  virtual void GetFileName(QorVariant* result) = 0;
  virtual void GetDescription(QorVariant* result) = 0;
  // 21-23.
  virtual void Unused21() = 0;
  virtual void Unused22() = 0;
  virtual void Unused23() = 0;
  // 24-26.
  virtual void GetTimeRange(QorVariant* result) = 0;
  virtual void GetDateFrom(QorVariant* result) = 0;
  virtual void GetDateTo(QorVariant* result) = 0;
  // 27-31.
  virtual void Unused27() = 0;
  virtual void Unused28() = 0;
  virtual void Unused29() = 0;
  virtual void Unused30() = 0;
  virtual void Unused31() = 0;
  // 32. The column list (owned by the description).
  virtual TExportColumnList* GetColumns() = 0;
  // 33.
  virtual void Unused33() = 0;
  // 34. The parameter list; the same list on every call ("CopyToFolder" lives here).
  virtual TD4ParamList* GetParams() = 0;
  // 35-36.
  virtual void Unused35() = 0;
  virtual void Unused36() = 0;
  // 37-39. Store the set; make the description stand for a new set; remove the set.
  virtual void Save() = 0;
  virtual void SaveAsNew() = 0;
  virtual void Delete() = 0;
  // 40. The readings dataset of this set (owned by the host). Asked for once per run and used
  //     only during that run.
  virtual TDataSet* GetDataSet() = 0;

 protected:
  ~TExportDesc() {}
};

}  // namespace QorPlugin

#ifndef QOR_PLUGIN_NO_GLOBAL_NAMES
using QorPlugin::TExportColumn;
using QorPlugin::TExportColumnList;
using QorPlugin::TExportDesc;
#endif

#endif
