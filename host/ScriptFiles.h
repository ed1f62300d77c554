// Reading the files that the library's forms script writes: a grid view saved with
// "save-grid VIEW PATH" and the message boxes listed with "save-boxes PATH" (UTF-8, one line
// each, tab-separated fields, with \\, \t, \r and \n standing for a backslash, tab, CR and LF).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qorhost {

struct SavedGrid {
  std::vector<std::string> captions;
  std::vector<std::vector<std::string>> rows;  // the display texts, in the captions' order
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
