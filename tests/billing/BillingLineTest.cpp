/*
 * Tests that a reading row, bound and filled through TBillingRecord, becomes the 223-character
 * billing line that BuildBillingLine or TBillingLineBuilder makes, checking each column's
 * position, width and fill. The fixture sets a comma-decimal, day-first locale so that
 * locale-dependent texts such as "12,5" differ from the fixed forms. Fill binds a one-row data
 * set, moves to its row and writes the values list, which LineOf then turns into a line. Further
 * groups check that a reused builder gives each record its own date, and that the byte form equals
 * the text line encoded for code pages 1252 and 1251.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "CodePage.h"
#include "Exception.h"
#include "SysUtils.h"
#include "Unit_Billing_Line.h"
#include "Unit_Export_EncodedLines.h"
#include "support/ReadingRows.h"
#include "support/ScopedFormatSettings.h"

namespace {

using harbel::BuildBillingLine;
using harbel::TBillingRecord;
using testsupport::Cell;
using testsupport::Reading;
using testsupport::ReadingRow;

class BillingLineTest : public ::testing::Test {
 protected:
  // A decimal comma and day-first dates, so locale forms are told apart from fixed ones.
  rtl::ScopedFormatSettings locale_{rtl::Settings(u',', u"dd/mm/yyyy", u'.')};
  rtl::TStringList values_;

  // The list is sized once, so tests can read or preset any column by index before and after a
  // fill.
  BillingLineTest() { values_.Resize(harbel::kValuesCount); }

  void Fill(const ReadingRow& row) {
    auto dataSet = testsupport::ReadingsDataSet({row});
    TBillingRecord record;
    record.Bind(*dataSet);
    dataSet->First();
    record.FillColumns(values_);
  }

  std::u16string LineOf(const ReadingRow& row) {
    Fill(row);
    std::u16string line;
    BuildBillingLine(values_, line);
    return line;
  }

  // Characters first..first+count-1 (1-based) of the line of row.
  std::u16string Piece(const ReadingRow& row, size_t first, size_t count) {
    // Positions are 1-based as in the column tables: Piece(row, 129, 24) gives characters 129-152,
    // the four six-wide reading columns.
    return LineOf(row).substr(first - 1, count);
  }
};

TEST_F(BillingLineTest, TypicalReadingMakesTheWholeLine) {
  // Widths are 12 site, 8 serial, 16 fixed blanks, 16 street, 4 and 5 street numbers, 27 name, 40
  // location, four readings of 6, 13 fixed, 6 date, 5 fixed and 47 blanks. Together they make 223.
  const std::u16string expected =
      std::u16string(u"ABCDEFGHIJKL") + u"12345678" + std::u16string(16, u' ') +
      u"Hauptstrasse    " + u"0012" + u"00003" + u"Muller Hans" + std::u16string(16, u' ') +
      u"Keller links" + std::u16string(28, u' ') + u"000007" + u"000100" + u"000123" + u"000023" +
      u"0000000000005" + u"070710" + u"00000" + std::u16string(47, u' ');
  ASSERT_EQ(expected.size(), 223u);
  EXPECT_EQ(LineOf(Reading()), expected);
}

TEST_F(BillingLineTest, ReadingColumns) {
  struct Case {
    ReadingRow changes;
    std::u16string adc, previous, next, consumption;  // values list
    std::u16string fitted;                            // characters 129-152
  };
  // The values list holds the full numbers, and each fitted column keeps their last six digits
  // zero-padded on the left. 1234567 gives "234567". A new reading below the previous one (99
  // after 100) gives consumption 0. A missing reading counts as 0.
  const Case cases[] = {
      {{}, u"7", u"100", u"123", u"23", u"000007000100000123000023"},
      {{{u"VALF", Cell::Num(99.9)}}, u"7", u"100", u"99", u"0", u"000007000100000099000000"},
      {{{u"VALF", Cell::None()}}, u"7", u"100", u"0", u"0", u"000007000100000000000000"},
      {{{u"ADC_VALF", Cell::None()}, {u"SBH_VALF", Cell::None()}, {u"VALF", Cell::None()}},
       u"0",
       u"0",
       u"0",
       u"0",
       u"000000000000000000000000"},
      {{{u"SBH_VALF", Cell::None()}, {u"VALF", Cell::Num(1234567.0)}},
       u"7",
       u"0",
       u"1234567",
       u"1234567",
       u"000007000000234567234567"},
      {{{u"ADC_VALF", Cell::Num(-5.7)}}, u"-5", u"100", u"123", u"23", u"0000-5000100000123000023"},
      // Readings wider than 32 bits are computed in 64 and keep their last six digits.
      {{{u"SBH_VALF", Cell::Num(0)}, {u"VALF", Cell::Num(2147483648.0)}},
       u"7",
       u"0",
       u"2147483648",
       u"2147483648",
       u"000007000000483648483648"},
      {{{u"SBH_VALF", Cell::Num(4294967296.0)}, {u"VALF", Cell::Num(4294968296.0)}},
       u"7",
       u"4294967296",
       u"4294968296",
       u"1000",
       u"000007967296968296001000"},
      {{{u"SBH_VALF", Cell::Num(-9223372036854775808.0)}, {u"VALF", Cell::Num(9999999999.0)}},
       u"7",
       u"-9223372036854775808",
       u"9999999999",
       u"9223372046854775807",
       u"000007775808999999775807"},
      // Readings delivered as text are numbers in the locale's form.
      {{{u"SBH_VALF", Cell::Str(u"10,9")}, {u"VALF", Cell::Int(12)}},
       u"7",
       u"10",
       u"12",
       u"2",
       u"000007000010000012000002"},
  };
  // The fixture's values list is refilled for each case, so the four expectations read the values
  // of that case's row.
  for (const Case& c : cases) {
    const std::u16string fitted = Piece(Reading(c.changes), 129, 24);
    EXPECT_EQ(values_[harbel::colAdcValue], c.adc);
    EXPECT_EQ(values_[harbel::colPreviousReading], c.previous);
    EXPECT_EQ(values_[harbel::colNewReading], c.next);
    EXPECT_EQ(values_[harbel::colConsumption], c.consumption);
    EXPECT_EQ(fitted, c.fitted);
  }
}

TEST_F(BillingLineTest, TextColumnsAreFittedToTheirWidths) {
  struct Case {
    const char16_t* field;
    Cell value;
    size_t first, width;
    std::u16string expected;
  };
  // Texts are cut or blank-padded to their width. The serial is zero-padded on the left, and a
  // null gives a column of blanks. Day 36525 prints as "311299" in ddmmyy. A site that is not in
  // the 4-4-4 host form is only cut to twelve characters.
  const Case cases[] = {
      {u"SITE", Cell::Str(u"ABCDEFGHIJKL"), 1, 12, u"ABCDEFGHIJKL"},
      {u"SITE", Cell::Str(u"ABCD-EFGH-IJKLMN"), 1, 12, u"ABCDEFGHIJKL"},
      {u"SITE", Cell::Str(u"AB-CDEFGHIJKLMN"), 1, 12, u"AB-CDEFGHIJK"},
      {u"SITE", Cell::Str(u"S-17"), 1, 12, u"S-17        "},
      {u"SITE", Cell::None(), 1, 12, std::u16string(12, u' ')},
      {u"SERIALNO", Cell::Str(u"4711"), 13, 8, u"00004711"},
      {u"SERIALNO", Cell::None(), 13, 8, std::u16string(8, u' ')},
      {u"STREETNO1", Cell::None(), 53, 4, u"    "},
      {u"STREETNO1", Cell::Num(12.5), 53, 4, u"12,5"},
      {u"STREETNO2", Cell::None(), 57, 5, u"     "},
      {u"STREET", Cell::Str(u"Am Langen Weinberg"), 37, 16, u"Am Langen Weinbe"},
      {u"STREET", Cell::None(), 37, 16, std::u16string(16, u' ')},
      {u"CSTNAME", Cell::Str(u"Ida"), 62, 27, u"Ida" + std::u16string(24, u' ')},
      {u"SITELCT", Cell::None(), 89, 40, std::u16string(40, u' ')},
      {u"DT_RDT_DATE", Cell::None(), 166, 6, u"      "},
      {u"DT_RDT_DATE", Cell::Day(36525), 166, 6, u"311299"},
      // A line break inside a text would split the record in the file (found by fuzzing).
      {u"CSTNAME", Cell::Str(u"  Ida\r\n"), 62, 27, u"  Ida  " + std::u16string(20, u' ')},
      {u"SITELCT", Cell::Str(u"Keller\nlinks"), 89, 40, u"Keller links" + std::u16string(28, u' ')},
      {u"SERIALNO", Cell::Str(u"47\r11"), 13, 8, u"00047 11"},
  };
  for (const Case& c : cases) {
    const std::u16string line = LineOf(Reading({{c.field, c.value}}));
    ASSERT_EQ(line.size(), 223u);
    EXPECT_EQ(line.substr(c.first - 1, c.width), c.expected)
        << rtl::StringToUtf8(c.field) << " " << rtl::StringToUtf8(c.value.text);
    // The fixed columns do not depend on the record.
    EXPECT_EQ(line.substr(20, 16), std::u16string(16, u' '));
    EXPECT_EQ(line.substr(152, 13), u"0000000000005");
    EXPECT_EQ(line.substr(171, 5), u"00000");
    EXPECT_EQ(line.substr(176), std::u16string(47, u' '));
  }
}

TEST_F(BillingLineTest, ValuesListHoldsTheUnfittedTextsAndLeavesTheFixedColumns) {
  // Columns 2, 12, 14 and 15 are preset so the test can show that FillColumns never writes them.
  for (int column : {2, 12, 14, 15}) values_[column] = u"untouched";
  Fill(Reading());
  EXPECT_EQ(values_[harbel::colSite], u"ABCDEFGHIJKL");
  EXPECT_EQ(values_[harbel::colStreetNo2], u"3");
  EXPECT_EQ(values_[harbel::colPreviousReading], u"100");
  // The values list keeps the date in the locale's day-first form with '.' as separator. The
  // ddmmyy fitting happens only when the line is built.
  EXPECT_EQ(values_[harbel::colReadingDate], u"07.07.2010");
  for (int column : {2, 12, 14, 15}) EXPECT_EQ(values_[column], u"untouched");
}

TEST_F(BillingLineTest, DateWithTimeOfDayIsNoBillingDate) {
  // The added 0.4375 of a day is 10:30. A date with a time of day makes the builder raise
  // EConvertError rather than drop the time.
  Fill(Reading({{u"DT_RDT_DATE", Cell::Day(testsupport::kJuly7th2010 + 0.4375)}}));
  std::u16string line;
  try {
    BuildBillingLine(values_, line);
    FAIL() << "no error";
  } catch (const rtl::EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'07.07.2010 10:30:00' is not a valid date");
  }
}

// The failing row also changes the site to "OTHER". Since the values stay equal to the earlier
// fill, FillColumns writes nothing when any reading fails to convert.
TEST_F(BillingLineTest, ReadingThatIsNoNumberLeavesTheValuesAsTheyWere) {
  Fill(Reading());
  const std::vector<std::u16string> before = values_.Items();
  for (const char16_t* field : {u"ADC_VALF", u"SBH_VALF", u"VALF"}) {
    try {
      Fill(Reading({{u"SITE", Cell::Str(u"OTHER")}, {field, Cell::Str(u"abc")}}));
      FAIL() << "no error";
    } catch (const rtl::EVariantTypeCastError& e) {
      EXPECT_EQ(e.Message(), u"Could not convert variant of type (String) into type (Double)");
    }
    EXPECT_EQ(values_.Items(), before);
  }
}

// Infinity, NaN and magnitudes of 1e19, beyond the 64-bit range, raise an error naming the site
// and the field. The values list is left untouched.
TEST_F(BillingLineTest, ReadingNoBillingLineCanHoldFailsNamingTheSiteAndTheValue) {
  Fill(Reading());
  const std::vector<std::u16string> before = values_.Items();
  struct Case {
    const char16_t* field;
    double value;
    std::u16string text;
  };
  const Case cases[] = {
      {u"VALF", std::numeric_limits<double>::infinity(), u"INF"},
      {u"SBH_VALF", std::nan(""), u"NAN"},
      {u"ADC_VALF", 1e19, u"1E19"},
      {u"VALF", -1e19, u"-1E19"},
  };
  for (const Case& c : cases) {
    try {
      Fill(Reading({{u"SITE", Cell::Str(u"1204-0031-0007")}, {c.field, Cell::Num(c.value)}}));
      FAIL() << "no error";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), u"Reading out of range - Site ID: 1204-0031-0007  " +
                                 std::u16string(c.field) + u": " + c.text);
    }
    EXPECT_EQ(values_.Items(), before);
  }
}

// Dropping the last field name leaves DT_RDT_DATE missing, and Bind raises before any row is read.
TEST_F(BillingLineTest, BindingNamesTheFirstMissingField) {
  std::vector<std::u16string> names = testsupport::BillingFieldNames();
  names.pop_back();
  auto dataSet = testsupport::ReadingsDataSet({Reading()}, names);
  TBillingRecord record;
  try {
    record.Bind(*dataSet);
    FAIL() << "no error";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"Field 'DT_RDT_DATE' not found");
  }
}

}  // namespace

namespace {

// Record after record, each line gets its own record's date, also where the builder remembers
// the previous one.
TEST(BillingLinesTest, EveryRecordGetsItsOwnDate) {
  // One record and one builder serve all six rows, so a date remembered from an earlier row would
  // show here.
  rtl::ScopedFormatSettings locale(rtl::Settings(u',', u"dd/mm/yyyy", u'.'));
  const double july7 = testsupport::kJuly7th2010;
  auto dataSet = testsupport::ReadingsDataSet(
      {Reading(), Reading(), Reading({{u"DT_RDT_DATE", Cell::Day(july7 + 1)}}),
       Reading({{u"DT_RDT_DATE", Cell::None()}}), Reading(),
       Reading({{u"DT_RDT_DATE", Cell::Day(july7 + 0.5)}})});
  TBillingRecord record;
  record.Bind(*dataSet);
  harbel::TBillingLineBuilder builder;
  rtl::TStringList values;
  values.Resize(harbel::kValuesCount);
  std::u16string line;
  std::vector<std::u16string> dates;
  // A null date must give blanks and not the previous row's date. The row after it gets 070710
  // again, and a half-day date fails on its own.
  for (dataSet->First(); !dataSet->GetEof(); dataSet->Next()) {
    record.FillColumns(values);
    try {
      builder.Build(values, line);
      // Offset 165 with length 6 is characters 166-171, the date column.
      dates.push_back(line.substr(165, 6));
    } catch (const rtl::EConvertError&) {
      // The failure is recorded with the values text, so the expected list shows which date was
      // refused.
      dates.push_back(u"error: " + values[harbel::colReadingDate]);
    }
  }
  const std::vector<std::u16string> expected = {
      u"070710", u"070710", u"080710", u"      ", u"070710", u"error: 07.07.2010 12:00:00"};
  EXPECT_EQ(dates, expected);
}

}  // namespace

namespace {

// A line written straight as a single-byte code page's bytes is the text line encoded, whatever
// the record holds; a character that needs the code page itself leaves it to the text line.
TEST(BillingLineBytesTest, BytesAreTheEncodedTextLine) {
  rtl::ScopedFormatSettings locale(rtl::Settings(u',', u"dd/mm/yyyy", u'.'));
  struct Case {
    const char* what;
    ReadingRow changes;
    bool written;  // false: the text line is needed
  };
  const Case cases[] = {
      {"plain", {}, true},
      {"accented, cut in the middle of a column",
       {{u"CSTNAME", Cell::Str(u"M\u00FCller-L\u00FCdenscheidt Hans-J\u00FCrgen Stra\u00DFe")},
        {u"STREET", Cell::Str(u"\u00C9glise \u20AC")}},
       true},
      {"line breaks become blanks", {{u"SITELCT", Cell::Str(u"Keller\r\nlinks\n")}}, true},
      {"no character of its own: '?'", {{u"STREET", Cell::Str(u"\u0436\u00E9x")}}, true},
      {"null texts and numbers as texts",
       {{u"STREET", Cell::None()}, {u"SERIALNO", Cell::Int(-42)}, {u"DT_RDT_DATE", Cell::None()}},
       true},
      {"surrogate pair", {{u"CSTNAME", Cell::Str(u"Hans \U0001F600")}}, false},
      {"lone surrogate", {{u"SITELCT", Cell::Str(u"a\xDC00")}}, false},
  };
  // Code page 1252 has a character for the accented Latin letters and 1251 does not. The
  // expectation is the same for both, because BuildBytes must match the code page's own encoding
  // of the line.
  for (const int codePage : {1252, 1251}) {
    const rtl::AnsiCodePage& page = *rtl::AnsiCodePage::Get(codePage);
    harbel::TEncodedLines lines(page);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(codePage) + ": " + c.what);
      auto dataSet = testsupport::ReadingsDataSet({Reading(c.changes)});
      TBillingRecord record;
      record.Bind(*dataSet);
      dataSet->First();
      // Fetch fills the record's own columns, which Build and BuildBytes then read through
      // Columns().
      record.Fetch();
      harbel::TBillingLineBuilder builder;
      std::u16string line;
      builder.Build(record.Columns(), line);
      // The buffer holds exactly one line of kBillingLineLength bytes.
      std::string bytes(harbel::kBillingLineLength, '\0');
      // BuildBytes answers false for text the single-byte path does not write, here surrogates.
      // The caller then uses the text line instead.
      ASSERT_EQ(builder.BuildBytes(record.Columns(), lines.SingleByteTable(), bytes.data()),
                c.written);
      if (c.written) {
        // Encoding the text line with the same code page must give the very same bytes, characters
        // it lacks included.
        EXPECT_EQ(bytes, page.Encode(line));
      }
    }
  }
}

}  // namespace
