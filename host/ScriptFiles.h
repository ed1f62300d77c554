// Reading the files that the library's forms script writes: a grid view saved with
// "save-grid VIEW PATH" and the message boxes listed with "save-boxes PATH" (UTF-8, one line
// each, tab-separated fields, with \\, \t, \r and \n standing for a backslash, tab, CR and LF).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qorhost {

class SavedGrid {
 public:
  // The bytes after a cell's text that may be read, to copy it in blocks.
  static constexpr size_t kReadableAfterCell = 16;

  std::vector<std::string> captions;

  size_t RowCount() const { return captions.empty() ? 0 : cellEnds_.size() / captions.size(); }
  std::string_view Cell(size_t row, size_t column) const { return Cell(Index(row, column)); }
  // The bytes of a row's cells and the separators between them.
  size_t RowSize(size_t row) const {
    return End(Index(row, captions.size() - 1)) - Start(Index(row, 0));
  }
  // Whether the cell holds printable ASCII alone, found as it was read: most cells do, and a
  // table needs to look at the others only.
  bool PrintableAscii(size_t row, size_t column) const {
    return !(cellEnds_[Index(row, column)] & kNotPrintable);
  }

 private:
  friend SavedGrid ReadSavedGrid(const std::filesystem::path& file);
  static constexpr uint64_t kNotPrintable = uint64_t{1} << 63;

  size_t Index(size_t row, size_t column) const { return row * captions.size() + column; }
  size_t End(size_t index) const { return static_cast<size_t>(cellEnds_[index] & ~kNotPrintable); }
  size_t Start(size_t index) const { return index == 0 ? firstCell_ : End(index - 1) + 1; }
  std::string_view Cell(size_t index) const {
    const size_t start = Start(index);
    return std::string_view(text_.get() + start, End(index) - start);
  }

  // The display texts of the rows, in the captions' order, one after the other with one
  // separating character after each, from `firstCell_` on: a grid may hold millions of rows.
  std::unique_ptr<char[]> text_;
  size_t firstCell_ = 0;
  // Where each cell ends in `text_`, kNotPrintable added for a cell not of printable ASCII.
  std::vector<uint64_t> cellEnds_;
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
