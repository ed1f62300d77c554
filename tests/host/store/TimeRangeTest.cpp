/*
 * Turns time-range codes into spans of ISO dates and reads codes from names and numbers both ways.
 * A span runs from its first day up to the day after its last, so "today" on 2024-03-01 is
 * 2024-03-01 to 2024-03-02. Custom ranges take the whole days of their dates, and codes outside
 * the named ones ask for the latest readings only.
 */
#include <gtest/gtest.h>

#include "SysUtils.h"
#include "store/TimeRange.h"

namespace qorhost {
namespace {

// The dates cross a leap day, a year's end and a year's start.
TEST(TimeRangeTest, CodesSpanTheirDays) {
  struct Case {
    int code;
    const char* today;
    std::optional<std::string> from, until;
  };
  const Case cases[] = {
      {trToday, "2024-03-01", "2024-03-01", "2024-03-02"},
      {trYesterday, "2024-03-01", "2024-02-29", "2024-03-01"},
      {trThisMonth, "2024-12-15", "2024-12-01", "2025-01-01"},
      {trLastMonth, "2024-01-15", "2023-12-01", "2024-01-01"},
      {trThisYear, "2024-06-30", "2024-01-01", "2025-01-01"},
      {trLastYear, "2024-06-30", "2023-01-01", "2024-01-01"},
  };
  for (const Case& c : cases) {
    int year, month, day;
    std::sscanf(c.today, "%d-%d-%d", &year, &month, &day);
    // The 0.7 past the whole day is a time of day, which the spans ignore.
    const ReadingSpan span = SpanOfTimeRange(c.code, std::nullopt, std::nullopt,
                                             rtl::EncodeDate(year, month, day) + 0.7);
    EXPECT_FALSE(span.latestOnly) << c.code;
    EXPECT_EQ(span.from, c.from) << c.code;
    EXPECT_EQ(span.until, c.until) << c.code;
  }
}

TEST(TimeRangeTest, CustomTakesWholeDaysAndUnknownCodesMeanUpToDate) {
  const double today = rtl::EncodeDate(2024, 3, 1);
  const ReadingSpan custom = SpanOfTimeRange(trCustom, rtl::EncodeDate(2024, 2, 10) + 0.5,
                                             rtl::EncodeDate(2024, 2, 20) + 0.5, today);
  EXPECT_EQ(custom.from, "2024-02-10");
  // The end date's day is included, so until is the next day: 2024-02-20 gives 2024-02-21.
  EXPECT_EQ(custom.until, "2024-02-21");
  const ReadingSpan open = SpanOfTimeRange(trCustom, std::nullopt, std::nullopt, today);
  // A custom range without dates bounds nothing and still does not mean latest only.
  EXPECT_FALSE(open.latestOnly || open.from || open.until);
  for (int code : {int{trUpToDate}, 0, 30})
    EXPECT_TRUE(SpanOfTimeRange(code, {}, {}, today).latestOnly);
}

TEST(TimeRangeTest, NamesAndCodesReadBothWays) {
  EXPECT_EQ(ParseTimeRange("this month"), trThisMonth);
  EXPECT_EQ(ParseTimeRange("Up-to-date"), trUpToDate);
  // A number text is read as a code if it is a known code, so 255 is custom but 30 is not.
  EXPECT_EQ(ParseTimeRange("255"), trCustom);
  EXPECT_EQ(ParseTimeRange("30"), std::nullopt);
  EXPECT_EQ(ParseTimeRange("someday"), std::nullopt);
  EXPECT_EQ(NameOfTimeRange(trLastYear), "Last Year");
  // Naming falls back to "Up-to-date" for an unknown code, while parsing the same number gives
  // nothing.
  EXPECT_EQ(NameOfTimeRange(30), "Up-to-date");
}

}  // namespace
}  // namespace qorhost
