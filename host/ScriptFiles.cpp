#include "ScriptFiles.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace qorhost {

namespace {

std::string WholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    throw std::runtime_error("cannot read " + file.string());
  return bytes;
}

// Takes the first line off text and answers it, without its LF.
std::string_view NextLine(std::string_view& text) {
  const size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return line;
}

// The lines of a file; no line after a last LF.
std::vector<std::string> Lines(const std::filesystem::path& file) {
  const std::string text = WholeFile(file);
  std::vector<std::string> lines;
  for (std::string_view rest = text; !rest.empty();) lines.emplace_back(NextLine(rest));
  return lines;
}

void AppendUnescaped(std::string_view text, std::string& plain) {
  for (;;) {
    const size_t backslash = text.find('\\');
    plain.append(text.substr(0, backslash));
    if (backslash == std::string_view::npos) return;
    text.remove_prefix(backslash + 1);
    if (text.empty()) {
      plain += '\\';  // a backslash at the end stands for itself
      return;
    }
    const char c = text.front();
    plain += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    text.remove_prefix(1);
  }
}

std::string Unescaped(std::string_view text) {
  std::string plain;
  AppendUnescaped(text, plain);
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
  SavedGrid grid;
  std::string& text = grid.cells;
  text = WholeFile(file);
  std::string_view rest = text;
  if (rest.empty()) throw std::runtime_error(file.string() + " holds no grid");
  grid.captions = Fields(NextLine(rest));
  // The rows' cells are read where the file's text holds them, each followed by its tab or LF.
  // A cell with escapes is unescaped in place, which moves the text after it towards the front:
  // the text only shrinks, and the grid needs no second copy of it.
  size_t at = text.size() - rest.size(), out = at;
  grid.firstCell = at;
  // Room for as many rows as the first row's length suggests, so the cells' places are not
  // copied again and again as they grow.
  const size_t firstRow = std::min(rest.find('\n'), rest.size()) + 1;
  const size_t rowsExpected = rest.size() / firstRow + rest.size() / firstRow / 8 + 1;
  grid.cellEnds.reserve(rowsExpected * grid.captions.size());
  grid.printableAscii.reserve(rowsExpected * grid.captions.size());
  // A last LF, if the file has none, ends every cell's scan without a check for the text's end.
  if (at < text.size() && text.back() != '\n') text += '\n';
  // The bytes that end a scan of a cell's text, and the others beyond printable ASCII.
  constexpr uint8_t kEndsScan = 1, kNotPrintableAscii = 2;
  static const auto kByteKinds = [] {
    std::array<uint8_t, 256> kinds{};
    for (size_t c = 0; c < kinds.size(); ++c)
      if (c < 0x20 || c >= 0x7F) kinds[c] = kNotPrintableAscii;
    kinds['\\'] = kinds['\t'] = kinds['\n'] = kEndsScan;
    return kinds;
  }();
  const auto copyTo = [&](size_t end) {
    if (out != at) std::memmove(text.data() + out, text.data() + at, end - at);
    out += end - at;
    at = end;
  };
  for (size_t lineNumber = 2; at < text.size(); ++lineNumber) {
    size_t cells = 0;
    uint8_t seen = 0;  // the byte kinds of the cell so far
    for (;;) {
      size_t end = at;
      for (uint8_t kind; !((kind = kByteKinds[static_cast<unsigned char>(text[end])]) & kEndsScan);
           ++end)
        seen |= kind;
      copyTo(end);
      if (at < text.size() && text[at] == '\\') {
        // A backslash at the end of a cell stands for itself.
        const char c = at + 1 < text.size() ? text[at + 1] : '\n';
        const bool last = c == '\t' || c == '\n';
        const char plain = last ? '\\' : c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
        text[out++] = plain;
        if (plain != '\\') seen |= kByteKinds[static_cast<unsigned char>(plain)];
        at += last ? 1 : 2;
        continue;
      }
      grid.cellEnds.push_back(out);
      grid.printableAscii.push_back(seen == 0);
      seen = 0;
      ++cells;
      const bool tab = at < text.size() && text[at] == '\t';
      if (at < text.size()) copyTo(at + 1);  // the separator
      if (tab) continue;
      break;
    }
    if (cells != grid.captions.size()) {
      throw std::runtime_error(file.string() + ", line " + std::to_string(lineNumber) + ": " +
                               std::to_string(cells) + " cells, not " +
                               std::to_string(grid.captions.size()));
    }
  }
  text.resize(out);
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
