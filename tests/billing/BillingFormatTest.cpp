// The fixed-width billing line: splitting, column fitting, width tables and site-id forms.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "StringList.h"
#include "Unit_Billing_Columns.h"
#include "Unit_Billing_SiteId.h"
#include "Unit_Billing_TxtUtils.h"

namespace harbel {
namespace {

using rtl::String;
using Fields = std::vector<String>;

// Splits into a fresh list and hands back its items, so results compare directly with a vector.
Fields Split(rtl::StringView line, const TColumnWidths& widths) {
  rtl::TStringList fields;
  TImportTxtUtils::SplitLine(line, widths, fields);
  return fields.Items();
}

// A full export line whose every column holds a distinct value, padded with blanks on both
// sides so that trimming shows; the values come back from splitting it.
const Fields kColumnValues = {u"ABCDEFGHIJKL",
                              u"1234",
                              u"",
                              u"Rue du Lac",
                              u"12",
                              u"3",
                              u"Jos\u00e9 Mu\u00f1oz",
                              u"Cellar, left of the stairs",
                              u"17",
                              u"100",
                              u"123",
                              u"23",
                              u"0000000000005",
                              u"070710",
                              u"00000",
                              u"trailer"};

// Builds an export line. Each non-empty value shorter than its column gets one leading blank, then
// it is padded on the right to the width. A value that fills its column, such as the 12-character
// site, gets no blank, and an empty value becomes all blanks. The values must hold at least as
// many entries as the export table has columns.
String LineOf(const Fields& values) {
  String line;
  const TColumnWidths& widths = ExportColumnWidths();
  for (size_t i = 0; i < widths.size(); ++i) {
    const bool roomForBlank = !values[i].empty() && values[i].size() < size_t(widths[i]);
    const String cell = roomForBlank ? u" " + values[i] : values[i];
    line += TImportTxtUtils::PadRight(cell, widths[i]);
  }
  return line;
}

// The export table repeats the 15 import columns and adds a 16th of width 47, so an export line
// has 176 + 47 = 223 characters. The address check shows that repeated calls return the same
// table.
TEST(BillingWidthTables, ImportLineIs176AndExportAdds47BlankCharacters) {
  const TColumnWidths& import = ImportColumnWidths();
  const TColumnWidths& exportTable = ExportColumnWidths();
  EXPECT_EQ(import.size(), 15u);
  EXPECT_EQ(std::accumulate(import.begin(), import.end(), 0), 176);
  ASSERT_EQ(exportTable.size(), 16u);
  EXPECT_TRUE(std::equal(import.begin(), import.end(), exportTable.begin()));
  EXPECT_EQ(exportTable.back(), 47);
  EXPECT_EQ(&ImportColumnWidths(), &import) << "the table is built once and shared";
}

TEST(SplitLine, EmptyLineGivesOneEmptyFieldPerColumn) {
  // Fields(15) is fifteen empty strings. An empty width table yields no fields at all, whatever
  // the line holds.
  EXPECT_EQ(Split(u"", ImportColumnWidths()), Fields(15));
  EXPECT_EQ(Split(u"", ExportColumnWidths()), Fields(16));
  EXPECT_EQ(Split(u"anything", {}), Fields());
}

TEST(SplitLine, FullExportLineGivesBackEveryColumnTrimmed) {
  const String line = LineOf(kColumnValues);
  ASSERT_EQ(line.size(), 223u);
  EXPECT_EQ(Split(line, ExportColumnWidths()), kColumnValues);
}

TEST(SplitLine, ShortLineFillsColumnsAsFarAsItReaches) {
  // Columns 1-7 take 12+8+16+16+4+5+27 = 88 characters. The eighth column (89-128) gets only
  // twelve, and the seven columns after it are empty.
  const String line = LineOf(kColumnValues).substr(0, 100);
  Fields expected(kColumnValues.begin(), kColumnValues.begin() + 7);
  expected.push_back(u"Cellar, lef");  // characters 89-100: a blank and 11 letters
  expected.resize(15);
  EXPECT_EQ(Split(line, ImportColumnWidths()), expected);
}

TEST(SplitLine, CharactersBeyondTheTableAreIgnored) {
  // Splitting with the import table reads only the first 176 characters, so neither the 47-wide
  // column nor "EXTRA" appears.
  const String line = LineOf(kColumnValues) + u"EXTRA";
  const Fields importFields = Split(line, ImportColumnWidths());
  EXPECT_EQ(importFields, Fields(kColumnValues.begin(), kColumnValues.begin() + 15));

  // Text right after character 176 belongs to the export table's last column only.
  String noBlankAt177 = line.substr(0, 176) + u"X" + line.substr(177);
  EXPECT_EQ(Split(noBlankAt177, ImportColumnWidths()).back(), u"00000");
  EXPECT_EQ(Split(noBlankAt177, ExportColumnWidths()).back(), u"Xtrailer");
}

TEST(SplitLine, TrimsOnlyControlCharactersAndBlanksAtTheEnds) {
  struct Case {
    const char16_t* field;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"  AB C  ", u"AB C"},
      {u"      ", u""},
      {u"\tAB\t", u"AB"},
      {u"\r\n\x01"
       u"AB\x1f",
       u"AB"},
      {u"A\tB", u"A\tB"},                      // inner characters stay
      {u"!AB!", u"!AB!"},                      // code 33 is text
      {u"\u00a0AB\u00a0", u"\u00a0AB\u00a0"},  // no-break space is text
      {u"AB\x01\x02\x03\x04\x05\x06\x07\x08 ", u"AB"},
      {u"\u8020\u8020\u8020\u8020", u"\u8020\u8020\u8020\u8020"},  // blank in its low bits only
      {u"AB\uff20    ", u"AB\uff20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(String(c.field)));
    const String field(c.field);
    // A two-column table, the field's own width and then 1 for a "|" marker, checks both the trim
    // and that nothing spills into the next column.
    const Fields fields = Split(field + u"|", {static_cast<int32_t>(field.size()), 1});
    EXPECT_EQ(fields, (Fields{c.expected, u"|"}));
  }
}

TEST(SplitLine, PositionsCountUtf16CodeUnits) {
  // U+1F600 takes two code units, so the second column starts at the third unit.
  EXPECT_EQ(Split(u"\U0001F600xy", {2, 1, 1}), (Fields{u"\U0001F600", u"x", u"y"}));
}

TEST(SplitLine, NonPositiveWidthIsAnEmptyColumnThatTakesNoRoom) {
  // Widths 0, -2 and the lowest int32 each give an empty field without moving the position, so
  // "abc" and "def" stay adjacent.
  EXPECT_EQ(Split(u"abcdef", {3, 0, -2, 3, -2147483647 - 1}),
            (Fields{u"abc", u"", u"", u"def", u""}));
  // A width of the largest int32 takes the whole two-character line and leaves the second column
  // empty.
  EXPECT_EQ(Split(u"ab", {2147483647, 2147483647}), (Fields{u"ab", u""}));
}

TEST(SplitLine, ReusedListHoldsExactlyTheNewFields) {
  rtl::TStringList fields;
  for (int i = 0; i < 20; ++i) fields.Add(u"stale " + String(40, u'x'));
  // "ab  cd" against {2, 2, 2} gives "ab", a blank field trimmed to empty, and "cd". None of the
  // 20 stale entries remains.
  TImportTxtUtils::SplitLine(u"ab  cd", {2, 2, 2}, fields);
  EXPECT_EQ(fields.Items(), (Fields{u"ab", u"", u"cd"}));

  TImportTxtUtils::SplitLine(u"", ImportColumnWidths(), fields);
  EXPECT_EQ(fields.Items(), Fields(15));
}

// PadRight keeps the leftmost width characters or fills with blanks. Zero and negative widths give
// the empty text.
TEST(PadRight, LeftAlignsCutsOnTheRightOrGivesNothing) {
  struct Case {
    const char16_t* value;
    int32_t width;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"ABC", 5, u"ABC  "}, {u"ABCDEFG", 5, u"ABCDE"}, {u"ABCDE", 5, u"ABCDE"},
      {u"", 3, u"   "},      {u"ABC", 0, u""},          {u"ABC", -4, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(String(c.value)) + " to " + std::to_string(c.width));
    EXPECT_EQ(TImportTxtUtils::PadRight(c.value, c.width), c.expected);
  }
}

// PadLeft keeps the rightmost width characters: "1234567" to width 6 drops the "1". An empty value
// gets blanks rather than the fill character.
TEST(PadLeft, RightAlignsKeepsTheLastCharactersAndLeavesEmptyValuesBlank) {
  struct Case {
    const char16_t* value;
    int32_t width;
    char16_t fill;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"42", 6, u'0', u"000042"},      {u"", 6, u'0', u"      "},  // blank, never zeros
      {u"1234567", 6, u'0', u"234567"},                             // leading digit dropped
      {u"-5", 6, u'0', u"0000-5"},                                  // no sign handling
      {u"42", 2, u'0', u"42"},          {u"7", 3, u' ', u"  7"},   {u"", 0, u'0', u""},
      {u"42", -3, u'0', u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(String(c.value)) + " to " + std::to_string(c.width));
    EXPECT_EQ(TImportTxtUtils::PadLeft(c.value, c.width, c.fill), c.expected);
  }
}

// NormalizeSiteId groups the first twelve characters as 4-4-4 with hyphens only when the trimmed
// id has at least twelve. Otherwise it returns the input as given.
TEST(SiteIdForms, BillingToHostForm) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"ABCDEFGHIJKL", u"ABCD-EFGH-IJKL"},
      {u"ABCDEFGHIJKLM", u"ABCD-EFGH-IJKL"},  // the thirteenth character on is dropped
      {u"ABCDEFGHIJK", u"ABCDEFGHIJK"},
      {u" ABCDEFGHIJK ", u" ABCDEFGHIJK "},  // short once trimmed: returned untrimmed
      {u"", u""},
  };
  for (const auto& [billing, host] : cases) {
    SCOPED_TRACE(testing::PrintToString(String(billing)));
    EXPECT_EQ(NormalizeSiteId(billing), host);
  }
}

// BillingSiteId removes the hyphens only when the id has at least ten characters and hyphens at
// positions 5 and 10. It keeps characters 1-4, 6-9 and 11-14.
TEST(SiteIdForms, HostToBillingForm) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"ABCD-EFGH-IJKL", u"ABCDEFGHIJKL"},
      {u"ABCD-EFGH-IJKLMN", u"ABCDEFGHIJKL"},  // only characters 11-14 of the last group
      {u"ABCD-EFGH-", u"ABCDEFGH"},
      {u"ABCDEFGHIJKL", u"ABCDEFGHIJKL"},
      {u"ABCD_EFGH-IJKL", u"ABCD_EFGH-IJKL"},
      {u"ABCD-EFGH", u"ABCD-EFGH"},  // shorter than ten
      {u"", u""},
  };
  for (const auto& [host, billing] : cases) {
    SCOPED_TRACE(testing::PrintToString(String(host)));
    EXPECT_EQ(BillingSiteId(host), billing);
  }
  // A twelve-character billing id survives the round trip through the host form.
  EXPECT_EQ(BillingSiteId(NormalizeSiteId(u"0815AB0042XY")), u"0815AB0042XY");
}

}  // namespace
}  // namespace harbel
