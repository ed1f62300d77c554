// Number and date conversions in the locale settings, and the settings read from the locale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "Exception.h"
#include "OsCalls.h"
#include "SysUtils.h"
#include "support/ScopedFormatSettings.h"
#ifndef _WIN32
#include "posix/PosixLocale.h"
#endif

namespace rtl {
namespace {

// Runs call and expects it to throw Error with a what() exactly equal to message. A call that
// returns only adds a non-fatal failure and the test goes on. An exception of another type escapes
// and fails the test.
template <class Error, class Call>
void ExpectFailure(Call call, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "no error, expected: " << message;
  } catch (const Error& e) {
    EXPECT_EQ(e.what(), message);
  }
}

// Today is 15 May 2024 for the tests that depend on the current date.
void FixedNow(int* year, int* month, int* day, int* hour, int* minute, int* second) {
  *year = 2024, *month = 5, *day = 15, *hour = 10, *minute = 30, *second = 0;
}

// Copies the current OS-call table and replaces only its local-time entry, so code asking for the
// current date sees 15 May 2024 while every other call stays the same.
OsCalls WithFixedClock() {
  OsCalls calls = Os();
  calls.localNow = &FixedNow;
  return calls;
}

// Every test of this fixture runs with the fixed clock table passed to ScopedOs, next to the
// scoped format settings, so tests below change FormatSettings() freely.
class SysUtilsTest : public ::testing::Test {
 protected:
  ScopedFormatSettings settings_;
  ScopedOs clock_{WithFixedClock()};
};

// ---- Numbers ----

TEST_F(SysUtilsTest, StrToFloatReadsNumbersInTheLocaleSeparator) {
  struct Case {
    char16_t separator;
    String text;
    double expected;
  };
  // Accepted forms include leading zeros, a sign, an exponent of either sign, surrounding spaces,
  // a bare leading or trailing separator, and underflow: 1e-400 reads as 0 rather than failing.
  const Case cases[] = {
      {u'.', u"000123", 123},    {u'.', u"-1.5", -1.5}, {u'.', u"+2.25E2", 225},
      {u'.', u"  7  ", 7},       {u'.', u".5", 0.5},    {u'.', u"5.", 5},
      {u'.', u"1e-400", 0},      {u'.', u"000000", 0},  {u',', u"1,5", 1.5},
      {u',', u"-0,25e+1", -2.5}, {u'.', u"0.1", 0.1},   {u'.', u"123456789012", 123456789012},
  };
  for (const auto& c : cases) {
    // FormatSettings() is assigned through, so the separator set here is the one the next
    // StrToFloat call uses.
    FormatSettings().DecimalSeparator = c.separator;
    EXPECT_EQ(StrToFloat(c.text), c.expected) << StringToUtf8(c.text);
  }
}

TEST_F(SysUtilsTest, StrToFloatRejectsOtherTextNamingIt) {
  struct Case {
    char16_t separator;
    String text;
  };
  // Rejected forms: empty text, the other separator, a thousands separator, an exponent without
  // digits or without a mantissa, inner spaces, a doubled sign, overflow (1e400), hex and INF. A
  // leading tab is also rejected, although surrounding spaces are accepted above.
  const Case cases[] = {
      {u'.', u""},    {u'.', u"abc"}, {u'.', u"1,5"},  {u'.', u"1,000.5"}, {u'.', u"1e"},
      {u'.', u"e5"},  {u'.', u"."},   {u'.', u"1 0"},  {u'.', u"--1"},     {u'.', u"1e400"},
      {u',', u"1.5"}, {u'.', u"\t1"}, {u'.', u"0x1A"}, {u'.', u"INF"},
  };
  for (const auto& c : cases) {
    FormatSettings().DecimalSeparator = c.separator;
    // The value starts at 42 so the next check proves that a failed TryStrToFloat writes nothing.
    double value = 42;
    EXPECT_FALSE(TryStrToFloat(c.text, value)) << StringToUtf8(c.text);
    EXPECT_EQ(value, 42) << "a failed conversion leaves the value alone";
    // The throwing form must quote the original text in its message.
    ExpectFailure<EConvertError>(
        [&] { StrToFloat(c.text); },
        "'" + StringToUtf8(c.text) + "' is not a valid floating point value");
  }
}

// Both INT32_MIN and INT32_MAX are accepted, and one past either end is rejected. A leading space
// and plus sign are allowed, but a trailing space is not.
TEST_F(SysUtilsTest, StrToIntReadsThe32BitRangeOnly) {
  EXPECT_EQ(StrToInt(u"007"), 7);
  EXPECT_EQ(StrToInt(u" +42"), 42);
  EXPECT_EQ(StrToInt(u"-2147483648"), INT32_MIN);
  EXPECT_EQ(StrToInt(u"2147483647"), INT32_MAX);
  for (String text : {u"", u"-", u"2147483648", u"-2147483649", u"1.0", u"12 ", u"x1"}) {
    ExpectFailure<EConvertError>([&] { StrToInt(text); },
                                 "'" + StringToUtf8(text) + "' is not a valid integer value");
  }
}

// Values print with 15 significant digits: 0.1 + 0.2 shows as 0.3, 1/3 as fifteen 3s, and
// 123456789012345.6 rounds to ...346. Exponent form starts when the exponent reaches 15 or drops
// below -4: 0.0001 stays fixed, 0.00001 becomes 1E-5. 999999999999999.7 rounds up to 1E15, and
// -0.0 prints as 0.
TEST_F(SysUtilsTest, FloatToStrWritesFifteenDigitsInGeneralForm) {
  struct Case {
    double value;
    std::string expected;
  };
  const Case cases[] = {
      {0, "0"},
      {123, "123"},
      {-42, "-42"},
      {-0.0, "0"},
      {999999999999999.0, "999999999999999"},
      {-1.5, "-1.5"},
      {100.2, "100.2"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {1e14, "100000000000000"},
      {123456789012345.6, "123456789012346"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {-1.23456789012345678e17, "-1.23456789012346E17"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {1.5e-7, "1.5E-7"},
      {999999999999999.7, "1E15"},
      {NAN, "NAN"},
      {-INFINITY, "-INF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StringToUtf8(FloatToStr(c.value)), c.expected) << c.expected;

  // The locale separator also appears in the mantissa of the exponent form.
  FormatSettings().DecimalSeparator = u',';
  EXPECT_EQ(FloatToStr(-2.5), u"-2,5");
  EXPECT_EQ(FloatToStr(1.5e-7), u"1,5E-7");
}

// ---- Dates ----

TEST_F(SysUtilsTest, DayNumbersCountFrom30December1899) {
  struct Case {
    int year, month, day;
    double dayNumber;
  };
  // Day 0 is 30 December 1899. 1 January 1900 is day 2 and 1 March 1900 is day 61 (2 + 31 + 28),
  // so this calendar has no 29 February 1900. Negative numbers count backwards to year 1.
  const Case cases[] = {
      {1899, 12, 30, 0},   {1899, 12, 29, -1},    {1900, 1, 1, 2},
      {1900, 3, 1, 61},    {1999, 12, 31, 36525}, {2000, 2, 29, 36585},
      {2010, 7, 7, 40366}, {1, 1, 1, -693593},    {9999, 12, 31, 2958465},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.dayNumber) << c.year << "-" << c.month;
    int year, month, day;
    // The time of day lies away from zero: -1.75 is 29 December 1899, 18:00.
    DecodeDate(c.dayNumber + std::copysign(0.75, c.dayNumber), year, month, day);
    // A packed yyyymmdd number shows all three parts in one failure message.
    EXPECT_EQ(year * 10000 + month * 100 + day, c.year * 10000 + c.month * 100 + c.day);
  }
  EXPECT_EQ(Date(), 45427);  // the fixed clock's 15 May 2024
}

TEST_F(SysUtilsTest, EncodeDateRejectsDaysThatDoNotExist) {
  // Rejected dates: 29 February in 2023 and in the century year 1900, 31 April, months 13 and 0,
  // years 0 and 10000 outside 1..9999, and day 0.
  const int invalid[][3] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1},
                            {2024, 0, 1},  {0, 1, 1},     {10000, 1, 1}, {2024, 1, 0}};
  for (const auto& d : invalid) {
    // The value starts at 7 so the next check proves that a failed TryEncodeDate writes nothing.
    double value = 7;
    EXPECT_FALSE(TryEncodeDate(d[0], d[1], d[2], value)) << d[0] << "-" << d[1] << "-" << d[2];
    EXPECT_EQ(value, 7);
    ExpectFailure<EConvertError>([&] { EncodeDate(d[0], d[1], d[2]); },
                                 "Invalid argument to date encode");
  }
}

TEST_F(SysUtilsTest, DatesPrintInTheShortDateFormWithTheTimeWhenThereIsOne) {
  struct Case {
    TFormatSettings settings;
    TDateTime value;
    std::string date;
    std::string dateTime;
  };
  const double july7 = 40366, dec31 = 36525;
  // A zero fraction leaves the time out of DateTimeToStr. For -1.25 the date is 29 December 1899
  // and the time comes from the fraction's size, 06:00. 2 + 1/86400 is one second past midnight of
  // day 2.
  const Case cases[] = {
      {TFormatSettings(), july7, "7/7/2010", "7/7/2010"},
      {TFormatSettings(), july7 + 0.5, "7/7/2010", "7/7/2010 12:00:00"},
      {TFormatSettings(), -1.25, "12/29/1899", "12/29/1899 06:00:00"},
      {TFormatSettings(), 2 + 1.0 / 86400, "1/1/1900", "1/1/1900 00:00:01"},
      {Settings(u',', u"dd.MM.yyyy", u'.'), july7, "07.07.2010", "07.07.2010"},
      {Settings(u'.', u"yyyy-MM-dd", u'-'), dec31 + 0.75, "1999-12-31", "1999-12-31 18:00:00"},
      {Settings(u'.', u"dd/MM/yy", u'/'), dec31, "31/12/99", "31/12/99"},
      // The separator the pattern is written with prints as the date separator.
      {Settings(u'.', u"d/M/yyyy", u'-'), july7, "7-7-2010", "7-7-2010"},
      {Settings(u'.', u"dd.MM.yyyy", u'/'), july7, "07/07/2010", "07/07/2010"},
  };
  for (const auto& c : cases) {
    // SetFormatSettings replaces all of the settings, so no row depends on the row before it.
    SetFormatSettings(c.settings);
    EXPECT_EQ(StringToUtf8(DateToStr(c.value)), c.date);
    EXPECT_EQ(StringToUtf8(DateTimeToStr(c.value)), c.dateTime);
  }
}

TEST_F(SysUtilsTest, StrToDateReadsTheOrderAndSeparatorOfTheShortDateForm) {
  struct Case {
    TFormatSettings settings;
    String text;
    int year, month, day;
  };
  // mdy is the default TFormatSettings, which the rows expect to read month, day, year with '/'.
  const TFormatSettings mdy, dmy = Settings(u',', u"dd.MM.yyyy", u'.'),
                             ymd = Settings(u'.', u"yyyy-MM-dd", u'-');
  // Spaces are allowed around the whole text and around each separator, and parts may have one
  // digit or two.
  const Case cases[] = {
      {mdy, u"7/7/2010", 2010, 7, 7},
      {mdy, u" 12/31/1999 ", 1999, 12, 31},
      {mdy, u"7 / 14 / 2010", 2010, 7, 14},
      {mdy, u"02/29/2000", 2000, 2, 29},
      {dmy, u"31.12.1999", 1999, 12, 31},
      {dmy, u"7.7.2010", 2010, 7, 7},
      {ymd, u"2010-07-07", 2010, 7, 7},
      // Day and month alone: the current year.
      {mdy, u"7/14", 2024, 7, 14},
      {dmy, u"14.7", 2024, 7, 14},
      {ymd, u"7-14", 2024, 7, 14},
      // One or two year digits: the 100 years from 1974, the current year less 50.
      {mdy, u"1/1/74", 1974, 1, 1},
      {mdy, u"1/1/73", 2073, 1, 1},
      {mdy, u"12/31/99", 1999, 12, 31},
      {dmy, u"07.07.10", 2010, 7, 7},
      {mdy, u"1/1/0", 2000, 1, 1},
      // Three or four digits are taken as they are.
      {mdy, u"1/1/099", 99, 1, 1},
      {mdy, u"1/1/0099", 99, 1, 1},
  };
  for (const auto& c : cases) {
    SetFormatSettings(c.settings);
    EXPECT_EQ(StrToDate(c.text), EncodeDate(c.year, c.month, c.day)) << StringToUtf8(c.text);
  }

  // With a window of 0, two-digit years fall in the current century.
  TFormatSettings noWindow;
  noWindow.TwoDigitYearCenturyWindow = 0;
  SetFormatSettings(noWindow);
  // With no window, 99 becomes 2099 although that lies 75 years past the fixed year 2024.
  EXPECT_EQ(StrToDate(u"1/1/99"), EncodeDate(2099, 1, 1));
  EXPECT_EQ(StrToDate(u"1/1/10"), EncodeDate(2010, 1, 1));
}

TEST_F(SysUtilsTest, StrToDateRejectsAnythingButADateNamingTheText) {
  struct Case {
    TFormatSettings settings;
    String text;
  };
  const TFormatSettings mdy, dmy = Settings(u',', u"dd.MM.yyyy", u'.');
  // Rejected texts: any time part, missing parts, impossible days, day and month swapped for the
  // form, separators other than the form's, a five-digit year, trailing characters, and
  // spelled-out months.
  const Case cases[] = {
      {mdy, u"7/7/2010 10:30:00"},
      {mdy, u"7/7/2010 12:00"},
      {mdy, u""},
      {mdy, u"   "},
      {mdy, u"7"},
      {mdy, u"7/7/"},
      {mdy, u"/7/2010"},
      {mdy, u"2/30/2010"},
      {mdy, u"13/1/2010"},
      {mdy, u"31/12/1999"},
      {mdy, u"7-7-2010"},
      {mdy, u"07.07.2010"},
      {mdy, u"7/7/20100"},
      {mdy, u"7/7/2010x"},
      {mdy, u"July 7, 2010"},
      {dmy, u"7/7/2010"},
      {dmy, u"31.12.1999 00:00:00"},
      {dmy, u"31.12.1999."},  // a trailing separator only where the form has one
  };
  for (const auto& c : cases) {
    SetFormatSettings(c.settings);
    double value = 7;
    EXPECT_FALSE(TryStrToDate(c.text, value)) << StringToUtf8(c.text);
    EXPECT_EQ(value, 7);
    ExpectFailure<EConvertError>([&] { StrToDate(c.text); },
                                 "'" + StringToUtf8(c.text) + "' is not a valid date");
  }
}

// Each locale must parse its own output back to the same day number. The two-digit yy form
// survives only because 1999, 2010 and 2024 all fall in the 1974..2073 window. The Korean form
// checks that the trailing separator DateToStr prints is accepted again.
TEST_F(SysUtilsTest, DatesRoundTripThroughTheirText) {
  const TFormatSettings locales[] = {TFormatSettings(), Settings(u',', u"dd.MM.yyyy", u'.'),
                                     Settings(u'.', u"yyyy-MM-dd", u'-'),
                                     Settings(u'.', u"dd/MM/yy", u'/'),
                                     // Korean: the form ends with its separator.
                                     Settings(u'.', u"yyyy. M. d.", u'.')};
  for (const auto& settings : locales) {
    SetFormatSettings(settings);
    for (double date : {40366.0, 36525.0, 45427.0}) {
      EXPECT_EQ(StrToDate(DateToStr(date)), date) << StringToUtf8(settings.ShortDateFormat);
    }
  }
}

// ---- Settings from the locale ----

const char16_t* g_localeDateFormat = u"";
// Locale entries for the OS-call table. LocaleDateFormat reads g_localeDateFormat when it is
// called, so the loop below can change the form between reloads.
char16_t CommaSeparator() {
  return u',';
}
String LocaleDateFormat() {
  return g_localeDateFormat;
}

// ReloadFormatSettings reads the separator and date form through the OS-call table. The expected
// date separator is the one each form is written with.
TEST_F(SysUtilsTest, ReloadTakesTheSeparatorsAndDateFormFromTheLocale) {
  OsCalls calls = Os();
  calls.localeDecimalSeparator = &CommaSeparator;
  calls.localeShortDateFormat = &LocaleDateFormat;
  ScopedOs locale(calls);

  const std::pair<const char16_t*, char16_t> formats[] = {
      {u"dd.MM.yyyy", u'.'}, {u"yyyy-MM-dd", u'-'}, {u"M/d/yyyy", u'/'}};
  for (const auto& [format, dateSeparator] : formats) {
    g_localeDateFormat = format;
    ReloadFormatSettings();
    EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
    EXPECT_EQ(FormatSettings().ShortDateFormat, format);
    EXPECT_EQ(FormatSettings().DateSeparator, dateSeparator);
  }
  // After the reload, parsing follows the locale's comma.
  EXPECT_EQ(StrToFloat(u"1,5"), 1.5);
}

#ifndef _WIN32

// %D and %F expand to their full fields, %e and %-d give an unpadded d, and the E modifier is
// dropped. Literal non-ASCII text between the fields passes through as UTF-16.
TEST(PosixLocaleTest, StrftimeDatePatternsBecomePlatformPatterns) {
  const std::pair<const char*, const char16_t*> cases[] = {
      {"%m/%d/%y", u"MM/dd/yy"},
      {"%d.%m.%Y", u"dd.MM.yyyy"},
      {"%Y-%m-%d", u"yyyy-MM-dd"},
      {"%D", u"MM/dd/yy"},
      {"%F", u"yyyy-MM-dd"},
      {"%e/%m/%Y", u"d/MM/yyyy"},
      {"%-d.%-m.%Y", u"d.M.yyyy"},
      {"%Ey/%m/%d", u"yy/MM/dd"},
      {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", u"yyyy\u5E74MM\u6708dd\u65E5"},
  };
  for (const auto& [strftime, expected] : cases) {
    EXPECT_EQ(posix::ShortDateFormatFromStrftime(strftime), expected) << strftime;
  }
}

// Sets LC_ALL for one test and restores it afterwards.
class ScopedLcAll {
 public:
  // Keeps any current LC_ALL before overwriting it; the last setenv argument of 1 allows replacing
  // an existing value.
  explicit ScopedLcAll(const char* value) {
    if (const char* old = std::getenv("LC_ALL")) saved_ = old;
    setenv("LC_ALL", value, 1);
  }
  // Puts the saved value back, or removes the variable if there was none, so later tests see the
  // original environment.
  ~ScopedLcAll() {
    if (saved_) {
      setenv("LC_ALL", saved_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }

 private:
  // Empty when LC_ALL was unset, which the destructor tells apart from a set but empty value.
  std::optional<std::string> saved_;
};

TEST(PosixLocaleTest, TheCLocaleAndMissingLocalesGiveTheDefaults) {
  // A locale name that does not exist must fall back to the same defaults as the C locale.
  for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
    ScopedLcAll lcAll(name);
    EXPECT_EQ(posix::LocaleDecimalSeparator(), u'.') << name;
    EXPECT_EQ(posix::LocaleShortDateFormat(), u"M/d/yyyy") << name;
  }
}

#endif

}  // namespace
}  // namespace rtl
