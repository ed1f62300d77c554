#include "ScriptFiles.h"

#include <fstream>
#include <stdexcept>
#include <string_view>

namespace qorhost {

namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Unescaped(std::string_view text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      c = text[++i];
      if (c == 't') c = '\t';
      if (c == 'r') c = '\r';
      if (c == 'n') c = '\n';
    }
    plain += c;
  }
  return plain;
}

std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  for (;;) {
    const size_t tab = line.find('\t');
    fields.push_back(Unescaped(line.substr(0, tab)));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

}  // namespace

SavedGrid ReadSavedGrid(const std::filesystem::path& file) {
  const std::vector<std::string> lines = Lines(file);
  if (lines.empty()) throw std::runtime_error(file.string() + " holds no grid");
  SavedGrid grid{Fields(lines[0]), {}};
  for (size_t i = 1; i < lines.size(); ++i) {
    grid.rows.push_back(Fields(lines[i]));
    if (grid.rows.back().size() != grid.captions.size()) {
      throw std::runtime_error(file.string() + ", line " + std::to_string(i + 1) + ": " +
                               std::to_string(grid.rows.back().size()) + " cells, not " +
                               std::to_string(grid.captions.size()));
    }
  }
  return grid;
}

std::vector<SavedBox> ReadSavedBoxes(const std::filesystem::path& file) {
  std::vector<SavedBox> boxes;
  for (const std::string& line : Lines(file)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) throw std::runtime_error(file.string() + ": no box: " + line);
    boxes.push_back({line.substr(0, tab), Unescaped(std::string_view(line).substr(tab + 1))});
  }
  return boxes;
}

}  // namespace qorhost
