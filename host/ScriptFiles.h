// Reading the files that the library's forms script writes: a grid view saved with
// "save-grid VIEW PATH" and the message boxes listed with "save-boxes PATH" (UTF-8, one line
// each, tab-separated fields, with \\, \t, \r and \n standing for a backslash, tab, CR and LF).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qorhost {

struct SavedGrid {
  std::vector<std::string> captions;
  // The display texts of the rows, in the captions' order, one after the other with one
  // separating character after each, from `firstCell` on: a grid may hold millions of rows.
  std::string cells;
  size_t firstCell = 0;
  std::vector<size_t> cellEnds;  // where each cell ends in `cells`
  // For each cell, whether it holds printable ASCII alone, found as it was read: most cells do,
  // and a table needs to look at the others only.
  std::vector<bool> printableAscii;

  size_t RowCount() const { return captions.empty() ? 0 : cellEnds.size() / captions.size(); }
  std::string_view Cell(size_t row, size_t column) const {
    const size_t index = row * captions.size() + column;
    const size_t start = index == 0 ? firstCell : cellEnds[index - 1] + 1;
    return std::string_view(cells).substr(start, cellEnds[index] - start);
  }
};

// Raises std::runtime_error when the file cannot be read, has no captions' line, or a row with
// another number of cells.
SavedGrid ReadSavedGrid(const std::filesystem::path& file);

struct SavedBox {
  std::string kind;  // Warning, Error, Information, Confirmation or Custom
  std::string text;
};

// Raises std::runtime_error when the file cannot be read or a line holds no kind.
std::vector<SavedBox> ReadSavedBoxes(const std::filesystem::path& file);

}  // namespace qorhost
