// The billing file's columns: the two width tables and the numbers of the columns that the
// values list and the billing line use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace harbel {

// One width per column, in column order.
using TColumnWidths = std::vector<int32_t>;

// The import width table, 15 columns, 176 characters; built on first use, shared afterwards.
const TColumnWidths& ImportColumnWidths();
// The export width table: the 15 import columns and a 47-character trailing blank area (223).
const TColumnWidths& ExportColumnWidths();

// The length of every billing line the export writes.
inline constexpr size_t kBillingLineLength = 223;

// Columns of the values list (the billing file's column numbers).
inline constexpr int kValuesCount = 16;
enum BillingColumn : int {
  colSite = 0,
  colSerialNo = 1,
  colStreet = 3,
  colStreetNo1 = 4,
  colStreetNo2 = 5,
  colCustomerName = 6,
  colLocation = 7,
  colAdcValue = 8,
  colPreviousReading = 9,
  colNewReading = 10,
  colConsumption = 11,
  colReadingDate = 13,
};

}  // namespace harbel
