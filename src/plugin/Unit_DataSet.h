// Host-provided objects: the readings dataset of an export description. The host implements
// and owns it; the library opens it, walks it from First to the end with Next and reads the
// current record's fields. The library never closes it or restores its position, and uses it
// and its fields only inside one run (Unit_PluginExport.h).
#ifndef QOR_UNIT_DATASET_H
#define QOR_UNIT_DATASET_H

#include "Unit_PluginTypes.h"

namespace QorPlugin {

class TField {
 public:
  // 1. The current record's value into *result (cleared first): qvtNull for a null field,
  //    qvtDate for dates, qvtString for text, qvtDouble/qvtInteger for numbers.
  virtual void GetValue(QorVariant* result) = 0;

 protected:
  ~TField() {}
};

class TDataSet {
 public:
  // 1. Opens the dataset; opening an open dataset does nothing.
  virtual void Open() = 0;
  // 2. The field of that name (as the host spells it), nullptr when there is none. The field
  //    lives as long as the dataset.
  virtual TField* FindField(const char16_t* name) = 0;
  // 3-4. Moves to the first or the next record.
  virtual void First() = 0;
  virtual void Next() = 0;
  // 5. True when the dataset stands past its last record (also when it is empty).
  virtual bool GetEof() = 0;
  // 6-7. The current record's number (from 1) and the record count, as the host counts them;
  //      a dataset that does not number its records answers its own substitutes (e.g. -1).
  virtual int32_t GetRecNo() = 0;
  virtual int32_t GetRecordCount() = 0;

 protected:
  ~TDataSet() {}
};

}  // namespace QorPlugin

#ifndef QOR_PLUGIN_NO_GLOBAL_NAMES
using QorPlugin::TDataSet;
using QorPlugin::TField;
#endif

#endif
