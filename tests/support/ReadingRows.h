// Readings datasets with the eleven billing fields, built from a typical record in which a test
// changes only the fields it is about.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MemoryDataSet.h"

namespace testsupport {

using Cell = MemoryDataSet::Cell;
using ReadingRow = std::map<std::u16string, Cell>;

inline const std::vector<std::u16string>& BillingFieldNames() {
  static const std::vector<std::u16string> names = {
      u"SITE",    u"SERIALNO", u"STREET",   u"STREETNO1", u"STREETNO2",  u"CSTNAME",
      u"SITELCT", u"ADC_VALF", u"SBH_VALF", u"VALF",      u"DT_RDT_DATE"};
  return names;
}

// 7 July 2010 as a day number.
inline constexpr double kJuly7th2010 = 40366;

inline ReadingRow TypicalReading() {
  return {{u"SITE", Cell::Str(u"ABCD-EFGH-IJKL")},  {u"SERIALNO", Cell::Str(u"12345678")},
          {u"STREET", Cell::Str(u"Hauptstrasse")},  {u"STREETNO1", Cell::Str(u"12")},
          {u"STREETNO2", Cell::Str(u"3")},          {u"CSTNAME", Cell::Str(u"Muller Hans")},
          {u"SITELCT", Cell::Str(u"Keller links")}, {u"ADC_VALF", Cell::Num(7)},
          {u"SBH_VALF", Cell::Num(100.2)},          {u"VALF", Cell::Num(123.9)},
          {u"DT_RDT_DATE", Cell::Day(kJuly7th2010)}};
}

// The typical reading with `changes` applied.
inline ReadingRow Reading(const ReadingRow& changes = {}) {
  ReadingRow row = TypicalReading();
  for (const auto& [name, cell] : changes) row[name] = cell;
  return row;
}

// A dataset with the given fields (the billing fields by default) holding `rows`.
inline std::unique_ptr<MemoryDataSet> ReadingsDataSet(
    const std::vector<ReadingRow>& rows,
    const std::vector<std::u16string>& fieldNames = BillingFieldNames()) {
  auto dataSet = std::make_unique<MemoryDataSet>(fieldNames);
  for (const ReadingRow& row : rows) {
    std::vector<Cell> cells;
    for (const std::u16string& name : fieldNames) {
      auto it = row.find(name);
      cells.push_back(it != row.end() ? it->second : Cell::None());
    }
    dataSet->AddRow(cells);
  }
  return dataSet;
}

}  // namespace testsupport
