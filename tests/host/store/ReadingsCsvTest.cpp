/*
 * Tests ParseReadingsCsv, which takes a whole file's text and returns its readings, each with its
 * 1-based line, along with its problems, each with a line and a message. Good input covers a byte
 * order mark, CRLF endings, blank lines, quoted and padded fields, and empty value and date
 * fields. Bad input covers each kind of rejected row and a missing or wrong header.
 */
#include <gtest/gtest.h>

#include "store/ReadingsCsv.h"

namespace qorhost {
namespace {

TEST(ReadingsCsvTest, ReadsRowsAsHandheldsWriteThem) {
  const ReadingsFile file = ParseReadingsCsv(
      "\xEF\xBB\xBF"
      "site,valf,dt_rdt_date\r\n"
      "1204-0031-0007,1000.5,2024-03-04\r\n"
      "\r\n"
      "\"1204-0031-0020\" , -12 ,2024-02-29\n"
      "1204-0031-0033,,\n");
  // problems[0] is read only when the assertion fails, which is when a problem exists.
  ASSERT_TRUE(file.problems.empty()) << file.problems[0].message;
  ASSERT_EQ(file.readings.size(), 3u);
  EXPECT_EQ(file.readings[0].line, 2);
  EXPECT_EQ(file.readings[0].value, 1000.5);
  EXPECT_EQ(file.readings[0].date, "2024-03-04");
  EXPECT_EQ(file.readings[1].line, 4);
  EXPECT_EQ(file.readings[1].site, "1204-0031-0020");
  EXPECT_EQ(file.readings[1].value, -12);
  EXPECT_EQ(file.readings[1].date, "2024-02-29");
  // Empty value and date fields give a reading with neither, not a problem.
  EXPECT_FALSE(file.readings[2].value);
  EXPECT_FALSE(file.readings[2].date);
}

TEST(ReadingsCsvTest, NamesEveryBadRowByItsLine) {
  struct Case {
    const char* row;
    const char* problem;
  };
  const Case cases[] = {
      {"A,1", "expected 3 fields, found 2"},
      {",1,2024-03-04", "the site id is empty"},
      {"A,1.5.2,2024-03-04", "'1.5.2' is not a number"},
      {"A,1e999,2024-03-04", "'1e999' is not a number"},
      {"A,1,2023-02-29", "'2023-02-29' is not a date (YYYY-MM-DD)"},
      {"A,1,04.03.2024", "'04.03.2024' is not a date (YYYY-MM-DD)"},
      {"A,1e300,2024-03-04", "'1e300' is too large for a reading of the billing file"},
      {"A,-9300000000000000000,2024-03-04",
       "'-9300000000000000000' is too large for a reading of the billing file"},
      {"A,1,2024-03-04 10:15",
       "'2024-03-04 10:15' has a time of day; the billing file takes the date only (YYYY-MM-DD)"},
      {"A,1,2024-03-04T10:15:00",
       "'2024-03-04T10:15:00' has a time of day; the billing file "
       "takes the date only (YYYY-MM-DD)"},
      {"A,1,2024-03-04x", "'2024-03-04x' is not a date (YYYY-MM-DD)"},
      {"\"A,1,2024-03-04", "a quoted field is not closed"},
  };
  for (const Case& c : cases) {
    const ReadingsFile file =
        ParseReadingsCsv(std::string("SITE,VALF,DT_RDT_DATE\nA,1,2024-03-04\n") + c.row + "\n");
    ASSERT_EQ(file.problems.size(), 1u) << c.row;
    EXPECT_EQ(file.problems[0].line, 3) << c.row;
    EXPECT_EQ(file.problems[0].message, c.problem);
  }
  // An empty text and a header with other column names both give only the header problem.
  for (const char* text : {"", "SITE,VALUE,DATE\nA,1,2024-03-04\n"}) {
    const ReadingsFile file = ParseReadingsCsv(text);
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_EQ(file.problems[0].message, "the header must be SITE,VALF,DT_RDT_DATE");
  }
}

// Found by fuzzing: a first line with an open quote was reported as such, and the missing header
// then as a problem of line 1, after the problems of later lines.
TEST(ReadingsCsvTest, FirstLineWithAnOpenQuoteIsNoHeader) {
  const ReadingsFile file = ParseReadingsCsv("\r\n\"SITE,VALF,DT_RDT_DATE\r\n\"A,1,2024-03-04\r\n");
  ASSERT_EQ(file.problems.size(), 1u);
  EXPECT_EQ(file.problems[0].line, 2);
  EXPECT_EQ(file.problems[0].message, "the header must be SITE,VALF,DT_RDT_DATE");
}

}  // namespace
}  // namespace qorhost
