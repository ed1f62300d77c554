// Reading a grid view saved by the forms script: cells in place, escapes undone, whatever the
// file's last line ends with.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ScriptFiles.h"
#include "support/TempDir.h"

namespace qorhost {
namespace {

std::vector<std::vector<std::string>> Rows(const SavedGrid& grid) {
  std::vector<std::vector<std::string>> rows(grid.RowCount());
  for (size_t row = 0; row < grid.RowCount(); ++row)
    for (size_t column = 0; column < grid.captions.size(); ++column)
      rows[row].emplace_back(grid.Cell(row, column));
  return rows;
}

TEST(SavedGridTest, CellsAreReadWithTheirEscapesUndone) {
  testsupport::TempDir dir;
  const auto file = dir.Root() / "grid.txt";
  using Grid = std::vector<std::vector<std::string>>;
  const struct {
    std::string text;
    Grid rows;
  } cases[] = {
      {"A\tB\n1\t2\n3\t4\n", {{"1", "2"}, {"3", "4"}}},
      {"A\tB\n1\t2\n3\t4", {{"1", "2"}, {"3", "4"}}},
      {"A\tB\n\t\n", {{"", ""}}},
      {"A\tB\na\\tb\\\\c\tx\\ny\\rz\nlast\\\tend\\", {{"a\tb\\c", "x\ny\rz"}, {"last\\", "end\\"}}},
      {"A\tB\nx\\\\\t\\q\nplain\ttext\n", {{"x\\", "q"}, {"plain", "text"}}},
      {"A\tB", {}},
  };
  for (const auto& [text, rows] : cases) {
    std::ofstream(file, std::ios::binary) << text;
    const SavedGrid grid = ReadSavedGrid(file);
    EXPECT_EQ(grid.captions, (std::vector<std::string>{"A", "B"})) << text;
    EXPECT_EQ(Rows(grid), rows) << text;
  }
  std::ofstream(file, std::ios::binary) << "A\tB\n1\t2\n3\n";
  EXPECT_THROW(ReadSavedGrid(file), std::runtime_error);
}

TEST(SavedGridTest, CellsOfPrintableAsciiAloneAreKnownAsRead) {
  testsupport::TempDir dir;
  const auto file = dir.Root() / "grid.txt";
  // Escapes count as what they stand for: a backslash is printable, a tab or line break not.
  std::ofstream(file, std::ios::binary) << "A\tB\tC\n"
                                           "plain ~\tx\\y\t\n"
                                           "a\\tb\tx\\ny\t\xC3\xA9\n"
                                           "\x7F\t\x01\tend\\\n";
  const SavedGrid grid = ReadSavedGrid(file);
  std::vector<bool> printableAscii;
  for (size_t row = 0; row < grid.RowCount(); ++row)
    for (size_t column = 0; column < grid.captions.size(); ++column)
      printableAscii.push_back(grid.PrintableAscii(row, column));
  EXPECT_EQ(printableAscii,
            (std::vector<bool>{true, true, true, false, false, false, false, false, true}));
}

// Cells are scanned several bytes at a time: whatever place a byte beyond printable ASCII or an
// escape takes in a cell, the cell ends where it ends and is known for what it holds.
TEST(SavedGridTest, EveryPlaceOfASpecialByteInACellIsFound) {
  testsupport::TempDir dir;
  const auto file = dir.Root() / "grid.txt";
  const struct {
    std::string saved, plain;
    bool printableAscii;
  } specials[] = {{"\x01", "\x01", false}, {"\x7F", "\x7F", false}, {"\xC3\xA9", "\xC3\xA9", false},
                  {"\\\\", "\\", true},    {"\\t", "\t", false},    {"~", "~", true}};
  for (const auto& special : specials) {
    for (size_t before = 0; before < 18; ++before) {
      const std::string saved =
          std::string(before, 'a') + special.saved + std::string(17 - before, ' ');
      std::ofstream(file, std::ios::binary) << "A\tB\n" << saved << "\tz\n";
      const SavedGrid grid = ReadSavedGrid(file);
      ASSERT_EQ(grid.RowCount(), 1u);
      EXPECT_EQ(grid.Cell(0, 0),
                std::string(before, 'a') + special.plain + std::string(17 - before, ' '));
      EXPECT_EQ(grid.Cell(0, 1), "z");
      EXPECT_EQ(grid.PrintableAscii(0, 0), special.printableAscii) << saved;
      EXPECT_TRUE(grid.PrintableAscii(0, 1));
    }
  }
}

}  // namespace
}  // namespace qorhost
