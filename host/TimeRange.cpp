/*
 * Maps time-range codes to their display names and back, and turns a code into a ReadingSpan of
 * ISO dates. Dates are rtl day numbers. Each span runs from its first day up to, but not
 * including, its second, so one range's end is the next range's start. SpanOfTimeRange decodes
 * today once and builds both ends with FirstOfMonth or rtl::EncodeDate.
 */
#include "TimeRange.h"

#include <cmath>
#include <cstdio>

#include "SysUtils.h"

namespace qorhost {

namespace {

// Drops blanks, hyphens and underscores and lowercases ASCII letters, so "This Month",
// "this-month" and "THIS_MONTH" all become "thismonth".
std::string Simplified(std::string_view text) {
  std::string simple;
  for (char c : text) {
    if (c == ' ' || c == '-' || c == '_') continue;
    simple += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  }
  return simple;
}

// A month outside 1..12 is carried into the year: month 0 of 2024 gives 1 December 2023, and month
// 13 gives 1 January 2025.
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
  // An unknown code falls back to the first entry's name.
  return TimeRangeNames().front().name;
}

std::optional<int> ParseTimeRange(std::string_view codeOrName) {
  const std::string simple = Simplified(codeOrName);
  for (const TimeRangeName& entry : TimeRangeNames()) {
    // Accepts a name in any spelling that Simplified evens out, or the code written in decimal.
    if (simple == Simplified(entry.name) || simple == std::to_string(entry.code)) return entry.code;
  }
  return std::nullopt;
}

std::string IsoDate(double dayNumber) {
  int year, month, day;
  // floor drops the time of day held in the fraction.
  rtl::DecodeDate(std::floor(dayNumber), year, month, day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

ReadingSpan SpanOfTimeRange(int code, std::optional<double> dateFrom, std::optional<double> dateTo,
                            double today) {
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
      // For a today in March 2024 this gives 2024-02-01 until 2024-03-01. In January, FirstOfMonth
      // carries month 0 into December of the year before.
      return span(FirstOfMonth(year, month - 1), FirstOfMonth(year, month));
    case trThisYear:
      return span(rtl::EncodeDate(year, 1, 1), rtl::EncodeDate(year + 1, 1, 1));
    case trLastYear:
      return span(rtl::EncodeDate(year - 1, 1, 1), rtl::EncodeDate(year, 1, 1));
    case trCustom: {
      ReadingSpan custom;
      if (dateFrom) custom.from = IsoDate(*dateFrom);
      // One day is added because the end bound is exclusive, so the To day itself is included. A
      // missing bound keeps ReadingSpan's default.
      if (dateTo) custom.until = IsoDate(std::floor(*dateTo) + 1);
      return custom;
    }
    default:
      // trUpToDate reaches this branch too, as does any code the switch does not list.
      return ReadingSpan{true, std::nullopt, std::nullopt};
  }
}

}  // namespace qorhost
