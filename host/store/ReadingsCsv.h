// Readings files as handhelds deliver them: CSV text with the header SITE,VALF,DT_RDT_DATE, the
// site id in the host form, the value with a decimal point (empty when the meter was not read)
// and an ISO date without a time of day (empty when the meter was not read). Rows that an export
// could not write (a time of day, a reading beyond 64 bits) are refused.
#pragma once

#include <string_view>
#include <vector>

#include "ReadingStore.h"

namespace qorhost {

struct ReadingsFile {
  std::vector<Reading> readings;
  std::vector<ReadingProblem> problems;  // by line number; a file with problems stores nothing
};

// Parses the whole file. Blank lines are skipped; fields may be quoted with '"' (a doubled quote
// inside stands for one). Dates come out as "YYYY-MM-DD".
ReadingsFile ParseReadingsCsv(std::string_view text);

}  // namespace qorhost
