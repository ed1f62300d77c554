/*
 * Parses the text of a readings CSV file (a SITE,VALF,DT_RDT_DATE header, then one reading per
 * line) into readings and the problems found, each tied to its line number. Lines are split by
 * SplitCsvLine, then each field is checked: a site must not be empty, a value must be a finite
 * decimal within 64 bits, and a date must be a real calendar date without a time of day. Parsing
 * goes on past bad lines so all problems are reported together; only a missing or wrong header
 * stops it.
 */
#include "ReadingsCsv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace qorhost {

namespace {

// Trims only spaces and tabs.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // ASCII-only case folding, enough for the header names.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Splits one line into its fields, reusing the storage of `fields`; false when a quote is not
// closed.
bool SplitCsvLine(std::string_view line, std::vector<std::string>& fields) {
  // Keeps the first string's storage across lines; an empty line gives one empty field.
  fields.resize(1);
  fields[0].clear();
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else {
        // A closing quote does not end the field: text after it joins the same field, as does text
        // before an opening quote.
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      // The plain characters up to the next comma or quote, at once.
      size_t end = i + 1;
      while (end < line.size() && line[end] != ',' && line[end] != '"') ++end;
      fields.back().append(line.substr(i, end - i));
      i = end - 1;
    }
  }
  if (quoted) return false;
  // Trimming runs after unquoting, so spaces at the ends of a quoted field are dropped as well.
  for (std::string& field : fields) {
    const std::string_view trimmed = Trimmed(field);
    if (trimmed.size() != field.size()) field = std::string(trimmed);
  }
  return true;
}

// Exactly `digits` decimal digits, no sign.
bool ParseNumber(std::string_view text, int digits, int& value) {
  // The first-digit test rejects a '-' that from_chars would accept for an int.
  if (text.size() != static_cast<size_t>(digits) || text.empty() || text[0] < '0' ||
      text[0] > '9') {
    return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 2000 is a leap year, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// "YYYY-MM-DD" with a valid day.
bool IsDate(std::string_view text) {
  int year, month, day;
  // The month is range-checked before DaysInMonth indexes its table; "2023-02-29" fails on the
  // day.
  return text.size() == 10 && text[4] == '-' && text[7] == '-' &&
         ParseNumber(text.substr(0, 4), 4, year) && ParseNumber(text.substr(5, 2), 2, month) &&
         ParseNumber(text.substr(8, 2), 2, day) && year >= 1 && month >= 1 && month <= 12 &&
         day >= 1 && day <= DaysInMonth(year, month);
}

// The billing line holds the reading date only; a date followed by anything (a time of day)
// would fail every export of the reading.
std::optional<std::string> DateProblem(std::string_view text) {
  if (IsDate(text)) return std::nullopt;
  // "2024-05-01 08:00" and "2024-05-01T08:00" get the time-of-day message instead of the general
  // one.
  if (text.size() > 10 && IsDate(text.substr(0, 10)) && (text[10] == ' ' || text[10] == 'T'))
    return "'" + std::string(text) + "' has a time of day; the billing file takes the date only " +
           "(YYYY-MM-DD)";
  return "'" + std::string(text) + "' is not a date (YYYY-MM-DD)";
}

// Readings are written as whole numbers of 64 bits at most.
constexpr double kLargestReading = 9223372036854775807.0;

std::optional<double> ParseValue(std::string_view text) {
  double value = 0;
  // from_chars does not accept a leading '+', so it is removed here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Rejects a partial parse such as "12x", and "inf" or "nan", which from_chars parses but
  // isfinite refuses.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

ReadingsFile ParseReadingsCsv(std::string_view text) {
  ReadingsFile file;
  // Skips a UTF-8 byte order mark.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // One reading per newline is an upper bound.
  file.readings.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
  bool headerSeen = false;
  int64_t lineNumber = 0;
  std::vector<std::string> lineFields;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is still read; a trailing newline adds no empty line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Blank lines are counted too, so numbers match the file's own lines.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Trimmed(line).empty()) continue;

    const std::vector<std::string>* fields = SplitCsvLine(line, lineFields) ? &lineFields : nullptr;
    // An unclosed quote before the header falls through to the header check below and fails it.
    if (!fields && headerSeen) {
      file.problems.push_back({lineNumber, "a quoted field is not closed"});
      continue;
    }
    if (!headerSeen) {
      // The first line that is not blank is the header, or the file is not a readings file.
      headerSeen = true;
      if (!fields || fields->size() != 3 || !EqualsIgnoringCase((*fields)[0], "SITE") ||
          !EqualsIgnoringCase((*fields)[1], "VALF") ||
          !EqualsIgnoringCase((*fields)[2], "DT_RDT_DATE")) {
        file.problems.push_back({lineNumber, "the header must be SITE,VALF,DT_RDT_DATE"});
        // A wrong header stops parsing, so that problem is the only one reported.
        return file;
      }
      continue;
    }
    if (fields->size() != 3) {
      file.problems.push_back(
          {lineNumber, "expected 3 fields, found " + std::to_string(fields->size())});
      // A line with the wrong field count yields no reading.
      continue;
    }
    const std::string& site = (*fields)[0];
    const std::string& value = (*fields)[1];
    const std::string& date = (*fields)[2];
    Reading reading{lineNumber, site, std::nullopt, {}};
    // A line with problems still yields a reading: an unparsable value is left absent, a too-large
    // one stays, and a bad date is left absent.
    if (site.empty()) file.problems.push_back({lineNumber, "the site id is empty"});
    if (!value.empty()) {
      reading.value = ParseValue(value);
      if (!reading.value) {
        file.problems.push_back({lineNumber, "'" + value + "' is not a number"});
      } else if (std::fabs(*reading.value) >= kLargestReading) {
        file.problems.push_back(
            {lineNumber, "'" + value + "' is too large for a reading of the billing file"});
      }
    }
    if (date.empty()) {
      // No date: the meter has not been read.
    } else if (const auto problem = DateProblem(date)) {
      file.problems.push_back({lineNumber, *problem});
    } else {
      reading.date = date;
    }
    file.readings.push_back(std::move(reading));
  }
  if (!headerSeen) file.problems.push_back({1, "the header must be SITE,VALF,DT_RDT_DATE"});
  return file;
}

}  // namespace qorhost
