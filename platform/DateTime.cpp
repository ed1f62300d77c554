// Dates as day numbers counted from 30 December 1899 (the fraction is the time of day), and
// their text in the locale's short date form.
#include <algorithm>
#include <cmath>

#include "Exception.h"
#include "OsCalls.h"
#include "SysUtils.h"

namespace rtl {
namespace {

// Days from 1 January of year 1 (day 1) to 30 December 1899 (day number 0).
constexpr int64_t kDayNumberOffset = 693594;
constexpr int64_t kMillisecondsPerDay = 24 * 60 * 60 * 1000;

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

struct DateTimeParts {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The date part counts whole days toward zero and the time part is the fraction's absolute
// value, so -1.25 is 29 December 1899, 6:00.
DateTimeParts Decode(TDateTime value) {
  DateTimeParts parts;
  DecodeDate(value, parts.year, parts.month, parts.day);
  if (!std::isfinite(value)) return parts;
  double fraction = std::fabs(value - std::trunc(value));
  int64_t ms =
      std::min<int64_t>(std::llround(fraction * kMillisecondsPerDay), kMillisecondsPerDay - 1);
  parts.millisecond = ms % 1000;
  parts.second = ms / 1000 % 60;
  parts.minute = ms / 60000 % 60;
  parts.hour = ms / 3600000;
  return parts;
}

String Padded(int value, int width) {
  String digits = IntToStr(value);
  return digits.size() < static_cast<size_t>(width) ? String(width - digits.size(), u'0') + digits
                                                    : digits;
}

char16_t Lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
}

// Formats a pattern of the letters d, m, y (date) and h, n, s, z (time), any case: one letter
// gives the number without a leading zero, two give two digits; "yy" is the year modulo 100 and
// "yyy" or more the full year. '/' stands for the date separator, ':' for the time separator;
// text in quotes and any other character are copied. `patternDateSeparator` is the separator a
// date pattern such as "dd.MM.yyyy" was written with; it also prints as the date separator.
String FormatPattern(StringView pattern, const DateTimeParts& parts,
                     const TFormatSettings& settings, char16_t patternDateSeparator) {
  String text;
  for (size_t pos = 0; pos < pattern.size();) {
    char16_t c = pattern[pos];
    if (c == u'\'' || c == u'"') {
      size_t close = pattern.find(c, pos + 1);
      if (close == StringView::npos) close = pattern.size();
      text += pattern.substr(pos + 1, close - pos - 1);
      pos = close + 1;
      continue;
    }
    size_t run = 1;
    while (pos + run < pattern.size() && Lower(pattern[pos + run]) == Lower(c)) ++run;
    const bool padded = run >= 2;
    switch (Lower(c)) {
      case u'd':
        text += Padded(parts.day, padded ? 2 : 1);
        break;
      case u'm':
        text += Padded(parts.month, padded ? 2 : 1);
        break;
      case u'y':
        text += run <= 2 ? Padded(parts.year % 100, 2) : Padded(parts.year, 4);
        break;
      case u'h':
        text += Padded(parts.hour, padded ? 2 : 1);
        break;
      case u'n':
        text += Padded(parts.minute, padded ? 2 : 1);
        break;
      case u's':
        text += Padded(parts.second, padded ? 2 : 1);
        break;
      case u'z':
        text += Padded(parts.millisecond, padded ? 3 : 1);
        break;
      default:
        run = 1;
        if (c == u'/' || c == patternDateSeparator) {
          text += settings.DateSeparator;
        } else if (c == u':') {
          text += settings.TimeSeparator;
        } else {
          text += c;
        }
    }
    pos += run;
  }
  return text;
}

char16_t PatternDateSeparator(StringView pattern) {
  for (char16_t c : pattern) {
    if (Lower(c) < u'a' || Lower(c) > u'z') return c;
  }
  return u'/';
}

String FormatDate(const DateTimeParts& parts, const TFormatSettings& settings) {
  return FormatPattern(settings.ShortDateFormat, parts, settings,
                       PatternDateSeparator(settings.ShortDateFormat));
}

// ---- Reading a date ----

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The order is that of the first of the letters d, m, y in the pattern.
DateOrder DateOrderOf(StringView pattern) {
  for (char16_t c : pattern) {
    switch (Lower(c)) {
      case u'd':
        return DateOrder::DayMonthYear;
      case u'y':
        return DateOrder::YearMonthDay;
      case u'm':
        return DateOrder::MonthDayYear;
      default:
        break;
    }
  }
  return DateOrder::MonthDayYear;
}

class DateScanner {
 public:
  explicit DateScanner(StringView text) : text_(text) {}

  // Digits after optional blanks. Reading stops once the value reaches 1000, so a number of
  // more than four significant digits leaves digits behind and the date fails.
  bool Number(int& value, int& digitCount) {
    SkipBlanks();
    value = 0;
    digitCount = 0;
    while (pos_ < text_.size() && text_[pos_] >= u'0' && text_[pos_] <= u'9' && value < 1000) {
      value = value * 10 + (text_[pos_++] - u'0');
      ++digitCount;
    }
    return digitCount > 0;
  }

  bool Char(char16_t expected) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == expected) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool AtEnd() {
    SkipBlanks();
    return pos_ == text_.size();
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == u' ') ++pos_;
  }

  StringView text_;
  size_t pos_ = 0;
};

int CurrentYear() {
  int year, month, day, hour, minute, second;
  Os().localNow(&year, &month, &day, &hour, &minute, &second);
  return year;
}

// A year written with one or two digits lies in the window of 100 years that ends
// TwoDigitYearCenturyWindow years after the current year.
int CompleteTwoDigitYear(int year, int window) {
  int centuryBase = CurrentYear() - window;
  year += centuryBase / 100 * 100;
  if (window > 0 && year < centuryBase) year += 100;
  return year;
}

String InvalidDateMessage(StringView text) {
  return u"'" + String(text) + u"' is not a valid date";
}

}  // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month)) {
    return false;
  }
  int64_t dayOfYear = day;
  for (int m = 1; m < month; ++m) dayOfYear += DaysInMonth(year, m);
  int64_t y = year - 1;
  value = static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + dayOfYear - kDayNumberOffset);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime value = 0;
  if (!TryEncodeDate(year, month, day, value)) {
    throw EConvertError(u"Invalid argument to date encode");
  }
  return value;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  year = month = day = 0;
  constexpr double kLastDayNumber = 2958465;  // 31 December 9999
  if (!std::isfinite(value) || std::trunc(value) < -kDayNumberOffset + 1 ||
      std::trunc(value) > kLastDayNumber) {
    return;
  }
  // Zero-based days since 1 January of year 1, split into 400-, 100-, 4- and 1-year cycles.
  int64_t days = static_cast<int64_t>(std::trunc(value)) + kDayNumberOffset - 1;
  constexpr int64_t k400Years = 146097, k100Years = 36524, k4Years = 1461, k1Year = 365;
  int64_t y = 1 + days / k400Years * 400;
  days %= k400Years;
  int64_t centuries = std::min<int64_t>(days / k100Years, 3);
  days -= centuries * k100Years;
  int64_t quads = days / k4Years;
  days -= quads * k4Years;
  int64_t years = std::min<int64_t>(days / k1Year, 3);
  days -= years * k1Year;
  y += centuries * 100 + quads * 4 + years;
  year = static_cast<int>(y);
  month = 1;
  while (days >= DaysInMonth(year, month)) days -= DaysInMonth(year, month++);
  day = static_cast<int>(days) + 1;
}

TDateTime Date() {
  int year, month, day, hour, minute, second;
  Os().localNow(&year, &month, &day, &hour, &minute, &second);
  return EncodeDate(year, month, day);
}

String DateToStr(TDateTime value) {
  const TFormatSettings& settings = FormatSettings();
  return FormatDate(Decode(value), settings);
}

String DateTimeToStr(TDateTime value) {
  const TFormatSettings& settings = FormatSettings();
  DateTimeParts parts = Decode(value);
  String text = FormatDate(parts, settings);
  if (parts.hour != 0 || parts.minute != 0 || parts.second != 0) {
    text += u' ' + FormatPattern(settings.LongTimeFormat, parts, settings, u'/');
  }
  return text;
}

bool TryStrToDate(StringView text, TDateTime& value) {
  const TFormatSettings& settings = FormatSettings();
  const DateOrder order = DateOrderOf(settings.ShortDateFormat);
  DateScanner scan(text);
  int n1, n2, n3, digits1, digits2, digits3;
  if (!scan.Number(n1, digits1) || !scan.Char(settings.DateSeparator) ||
      !scan.Number(n2, digits2)) {
    return false;
  }
  int year, month, day, yearDigits;
  if (scan.Char(settings.DateSeparator)) {
    if (!scan.Number(n3, digits3)) return false;
    switch (order) {
      case DateOrder::MonthDayYear:
        month = n1, day = n2, year = n3, yearDigits = digits3;
        break;
      case DateOrder::DayMonthYear:
        day = n1, month = n2, year = n3, yearDigits = digits3;
        break;
      case DateOrder::YearMonthDay:
        year = n1, month = n2, day = n3, yearDigits = digits1;
        break;
    }
  } else {
    // Day and month alone: the current year.
    year = CurrentYear();
    yearDigits = 4;
    if (order == DateOrder::DayMonthYear) {
      day = n1, month = n2;
    } else {
      month = n1, day = n2;
    }
  }
  // A form that ends with its separator (Korean "yyyy. M. d.") writes it after the last number.
  if (TrimView(settings.ShortDateFormat).ends_with(settings.DateSeparator))
    scan.Char(settings.DateSeparator);
  if (!scan.AtEnd()) return false;
  if (year <= 99 && yearDigits <= 2) {
    year = CompleteTwoDigitYear(year, settings.TwoDigitYearCenturyWindow);
  }
  return TryEncodeDate(year, month, day, value);
}

TDateTime StrToDate(StringView text) {
  TDateTime value = 0;
  if (!TryStrToDate(text, value)) throw EConvertError(InvalidDateMessage(text));
  return value;
}

}  // namespace rtl
