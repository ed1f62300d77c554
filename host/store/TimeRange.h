// The time range of an export set: its codes and names, and the reading dates each one selects.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qorhost {

// Codes of the time range, as export sets store them.
enum TimeRangeCode : int {
  trUpToDate = 1,
  trToday = 10,
  trYesterday = 11,
  trThisMonth = 20,
  trLastMonth = 21,
  trThisYear = 40,
  trLastYear = 41,
  trCustom = 255,
};

struct TimeRangeName {
  int code;
  const char* name;
};
const std::vector<TimeRangeName>& TimeRangeNames();

// "Up-to-date" for code 1 and so on; a code outside the table reads as "Up-to-date", as the
// editor shows it.
std::string NameOfTimeRange(int code);
// The code of a name (case and blanks ignored, e.g. "this month") or of a number in the table.
std::optional<int> ParseTimeRange(std::string_view codeOrName);

// The readings a time range selects. Dates are ISO texts, so they compare as the stored ones do.
struct ReadingSpan {
  bool latestOnly = false;           // the latest reading of every site
  std::optional<std::string> from;   // first day, inclusive
  std::optional<std::string> until;  // first day after the span
};

// The span of a code on the day `today` (a day number); Custom spans the whole days from
// dateFrom to dateTo, either of them open when absent. Unknown codes are "Up-to-date".
ReadingSpan SpanOfTimeRange(int code, std::optional<double> dateFrom, std::optional<double> dateTo,
                            double today);

// A day number as "YYYY-MM-DD".
std::string IsoDate(double dayNumber);

// An ISO date ("YYYY-MM-DD", optionally with " HH:MM:SS" or "THH:MM:SS") as a day number.
std::optional<double> DayNumberOfIsoDate(const std::string& text);

}  // namespace qorhost
