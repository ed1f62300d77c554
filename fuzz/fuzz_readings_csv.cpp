// Parses arbitrary bytes as a readings file, as `qorhost readings import` does. Besides the
// sanitizers' findings, a broken rule of the parser aborts the run: readings and problems are
// reported in line order within the file, values are finite, dates have their normalised form,
// and a file without problems, written out again with every site quoted, parses to the same
// readings without problems.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/ReadingsCsv.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS".
bool IsNormalizedDate(std::string_view date) {
  if (date.size() != 10 && date.size() != 19) return false;
  const bool day = IsDigits(date.substr(0, 4)) && date[4] == '-' && IsDigits(date.substr(5, 2)) &&
                   date[7] == '-' && IsDigits(date.substr(8, 2));
  if (date.size() == 10) return day;
  return day && date[10] == ' ' && IsDigits(date.substr(11, 2)) && date[13] == ':' &&
         IsDigits(date.substr(14, 2)) && date[16] == ':' && IsDigits(date.substr(17, 2));
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string Written(const qorhost::ReadingsFile& file) {
  std::string text = "SITE,VALF,DT_RDT_DATE\r\n";
  for (const qorhost::Reading& reading : file.readings) {
    text += Quoted(reading.site) + ',';
    if (reading.value) {
      char digits[400];
      const auto result =
          std::to_chars(digits, digits + sizeof digits, *reading.value, std::chars_format::fixed);
      Require(result.ec == std::errc());
      text.append(digits, result.ptr);
    }
    text += ',' + reading.date.value_or("") + "\r\n";
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qorhost::ReadingsFile file = qorhost::ParseReadingsCsv(text);

  const int64_t lines = static_cast<int64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  int64_t previous = 0;
  for (const qorhost::Reading& reading : file.readings) {
    Require(reading.line > previous && reading.line <= lines);
    previous = reading.line;
    Require(!reading.value || std::isfinite(*reading.value));
    Require(!reading.date || IsNormalizedDate(*reading.date));
  }
  previous = 0;
  for (const qorhost::ReadingProblem& problem : file.problems) {
    Require(problem.line >= previous && problem.line >= 1 && problem.line <= lines);
    Require(!problem.message.empty());
    previous = problem.line;
  }
  if (!file.problems.empty()) return 0;

  const qorhost::ReadingsFile again = qorhost::ParseReadingsCsv(Written(file));
  Require(again.problems.empty());
  Require(again.readings.size() == file.readings.size());
  for (size_t i = 0; i < file.readings.size(); ++i) {
    const qorhost::Reading& first = file.readings[i];
    const qorhost::Reading& second = again.readings[i];
    Require(first.site == second.site && first.value == second.value && first.date == second.date);
  }
  return 0;
}
