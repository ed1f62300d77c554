// Locale settings and the conversions that use them, with the platform's behaviour and messages.
#pragma once

#include <cstdint>

#include "String.h"
#include "Variant.h"

namespace rtl {

struct TFormatSettings {
  char16_t DecimalSeparator = u'.';
  char16_t DateSeparator = u'/';
  char16_t TimeSeparator = u':';
  String ShortDateFormat = u"M/d/yyyy";  // letters d, dd, m, mm, yy, yyyy and the '/' placeholder
  String LongTimeFormat = u"hh:nn:ss";
  int TwoDigitYearCenturyWindow = 50;
};

// The process-wide settings: read from the user's locale on first use (POSIX: LC_NUMERIC and
// LC_TIME through the C library), settable by code (tests).
TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);
// Reloads the settings from the user's locale.
void ReloadFormatSettings();

// Optional sign, digits, the decimal separator, optional exponent; no thousands separators;
// leading and trailing blanks allowed. Failure: EConvertError "'<text>' is not a valid floating
// point value".
double StrToFloat(StringView text);
bool TryStrToFloat(StringView text, double& value);
// Decimal integer, optional sign. Failure: EConvertError "'<text>' is not a valid integer value".
int32_t StrToInt(StringView text);
bool TryStrToInt(StringView text, int32_t& value);

String IntToStr(int64_t value);
// 15 significant digits, general format, the locale's decimal separator.
String FloatToStr(double value);

// Dates in the locale's short date form. StrToDate accepts exactly a date (day, month, year in
// the order of ShortDateFormat, separated by the date separator; a two-digit or absent year is
// completed as the platform does); anything else raises EConvertError "'<text>' is not a valid
// date".
String DateToStr(TDateTime value);
String DateTimeToStr(TDateTime value);  // date, then the time when it is not midnight
TDateTime StrToDate(StringView text);
bool TryStrToDate(StringView text, TDateTime& value);

TDateTime EncodeDate(int year, int month, int day);  // EConvertError on an invalid date
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
TDateTime Date();  // today, local time, no time part

}  // namespace rtl
