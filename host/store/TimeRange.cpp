/*
 * Maps time-range codes to names and back. It also turns a code and today's day number into a
 * half-open span of ISO date texts, from a first day to the first day after. Day numbers are
 * floored before decoding, so a time of day never moves a bound. DayNumberOfIsoDate reads stored
 * date texts back into day numbers, with the time of day added as a fraction.
 */
#include "TimeRange.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "SysUtils.h"

namespace qorhost {

namespace {

// Reads exactly `digits` characters at `at` as an int. It returns false when they run past the
// text or when the number does not fill all of them.
bool ReadNumber(const std::string& text, size_t at, size_t digits, int& value) {
  if (at + digits > text.size()) return false;
  const char* first = text.data() + at;
  const auto [end, error] = std::from_chars(first, first + digits, value);
  return error == std::errc() && end == first + digits;
}

// Drops blanks, dashes and underscores and lowercases ASCII, so "Up-to-date", "up to date" and
// "UP_TO_DATE" all become "uptodate".
std::string Simplified(std::string_view text) {
  std::string simple;
  for (char c : text) {
    if (c == ' ' || c == '-' || c == '_') continue;
    simple += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  }
  return simple;
}

// month may run past either end of the year: (2024, 0) becomes 2023-12-01 and (2024, 13) becomes
// 2025-01-01. This lets callers pass month - 1 or month + 1 freely.
double FirstOfMonth(int year, int month) {
  while (month < 1) {
    month += 12;
    --year;
  }
  while (month > 12) {
    month -= 12;
    ++year;
  }
  return rtl::EncodeDate(year, month, 1);
}

}  // namespace

const std::vector<TimeRangeName>& TimeRangeNames() {
  static const std::vector<TimeRangeName> names = {
      {trUpToDate, "Up-to-date"},  {trToday, "Today"},          {trYesterday, "Yesterday"},
      {trThisMonth, "This Month"}, {trLastMonth, "Last Month"}, {trThisYear, "This Year"},
      {trLastYear, "Last Year"},   {trCustom, "Custom"}};
  return names;
}

std::string NameOfTimeRange(int code) {
  for (const TimeRangeName& entry : TimeRangeNames()) {
    if (entry.code == code) return entry.name;
  }
  // Unknown codes read as the first entry, code 1.
  return TimeRangeNames().front().name;
}

std::optional<int> ParseTimeRange(std::string_view codeOrName) {
  const std::string simple = Simplified(codeOrName);
  // Dashes belong to names ("Up-to-date"), not to codes: "-1" and "1-0" are no codes.
  std::string code;
  for (char c : codeOrName)
    if (c != ' ') code += c;
  for (const TimeRangeName& entry : TimeRangeNames()) {
    // A name and a code are both tried, so "this month" and " 2 0" both give 20.
    if (simple == Simplified(entry.name) || code == std::to_string(entry.code)) return entry.code;
  }
  return std::nullopt;
}

std::string IsoDate(double dayNumber) {
  int year, month, day;
  rtl::DecodeDate(std::floor(dayNumber), year, month, day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

ReadingSpan SpanOfTimeRange(int code, std::optional<double> dateFrom, std::optional<double> dateTo,
                            double today) {
  // Flooring makes every span start at midnight. On 2024-01-15, Last Month gives "2023-12-01" to
  // "2024-01-01", because FirstOfMonth carries month 0 back into the previous year.
  today = std::floor(today);
  int year, month, day;
  rtl::DecodeDate(today, year, month, day);
  const auto span = [](double first, double after) {
    return ReadingSpan{false, IsoDate(first), IsoDate(after)};
  };
  switch (code) {
    case trToday:
      return span(today, today + 1);
    case trYesterday:
      return span(today - 1, today);
    case trThisMonth:
      return span(FirstOfMonth(year, month), FirstOfMonth(year, month + 1));
    case trLastMonth:
      return span(FirstOfMonth(year, month - 1), FirstOfMonth(year, month));
    case trThisYear:
      return span(rtl::EncodeDate(year, 1, 1), rtl::EncodeDate(year + 1, 1, 1));
    case trLastYear:
      return span(rtl::EncodeDate(year - 1, 1, 1), rtl::EncodeDate(year, 1, 1));
    case trCustom: {
      ReadingSpan custom;
      // With neither date given, both bounds stay open and latestOnly stays false, so every
      // reading is selected.
      if (dateFrom) custom.from = IsoDate(*dateFrom);
      // The day after the last day bounds the range. No date of four digits follows
      // 9999-12-31; "9999-12-32" sorts right after it, a time of day included.
      if (dateTo)
        custom.until = std::floor(*dateTo) < rtl::EncodeDate(9999, 12, 31)
                           ? IsoDate(std::floor(*dateTo) + 1)
                           : "9999-12-32";
      return custom;
    }
    default:
      // Unknown codes, Up-to-date among them, select the latest reading of every site.
      return ReadingSpan{true, std::nullopt, std::nullopt};
  }
}

std::optional<double> DayNumberOfIsoDate(const std::string& text) {
  int year, month, day, hour = 0, minute = 0, second = 0;
  // Year is read first, so a text shorter than four characters fails there. The length check comes
  // before the dashes are indexed.
  if (!ReadNumber(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || text[7] != '-' ||
      !ReadNumber(text, 5, 2, month) || !ReadNumber(text, 8, 2, day)) {
    return std::nullopt;
  }
  // Time parts are read at fixed places, and characters 10, 13 and 16 are not examined, so both '
  // ' and 'T' pass. Seconds are optional: "2024-03-15 06:00" gives the day number plus 0.25.
  if (text.size() > 10 && (!ReadNumber(text, 11, 2, hour) || !ReadNumber(text, 14, 2, minute) ||
                           (text.size() > 16 && !ReadNumber(text, 17, 2, second)))) {
    return std::nullopt;
  }
  double date;
  // An impossible day such as 2023-02-30 yields nullopt.
  if (!rtl::TryEncodeDate(year, month, day, date)) return std::nullopt;
  return date + (hour * 3600 + minute * 60 + second) / 86400.0;
}

}  // namespace qorhost
