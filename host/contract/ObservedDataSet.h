// A dataset that tells an observer each record it moves to, for a progress display of a walk
// that another party (the plug-in) drives.
#pragma once

#include <functional>

#include "Unit_DataSet.h"

namespace qorhost {

class ObservedDataSet : public TDataSet {
 public:
  // Told the dataset, the record number (from 1) and the record count after every move; the
  // dataset stands past its end when the record number is the count's and GetEof says so.
  using Observer = std::function<void(TDataSet& records, int32_t recNo, int32_t recordCount)>;

  ObservedDataSet(TDataSet& inner, Observer observer)
      : inner_(inner), observer_(std::move(observer)) {}

  void Open() override { inner_.Open(); }
  TField* FindField(const char16_t* name) override { return inner_.FindField(name); }
  void First() override {
    inner_.First();
    Tell();
  }
  void Next() override {
    inner_.Next();
    Tell();
  }
  bool GetEof() override { return inner_.GetEof(); }
  int32_t GetRecNo() override { return inner_.GetRecNo(); }
  int32_t GetRecordCount() override { return inner_.GetRecordCount(); }

 private:
  void Tell() {
    if (inner_.GetEof())
      observer_(inner_, inner_.GetRecordCount(), inner_.GetRecordCount());
    else
      observer_(inner_, inner_.GetRecNo(), inner_.GetRecordCount());
  }

  TDataSet& inner_;
  Observer observer_;
};

}  // namespace qorhost
