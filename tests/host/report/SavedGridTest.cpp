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
  EXPECT_EQ(grid.printableAscii,
            (std::vector<bool>{true, true, true, false, false, false, false, false, true}));
}

}  // namespace
}  // namespace qorhost
