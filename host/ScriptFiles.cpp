#include "ScriptFiles.h"

#include <algorithm>
#include <bit>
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

// The bytes a scan of a cell's text stops at are those beyond printable ASCII (tab and LF among
// them) and the backslash. Of eight bytes in memory order, the lowest set bit is the top bit of the
// first special one (bits above it may be set wrongly); 0 when none is.
uint64_t SpecialBytes(uint64_t bytes) {
  constexpr uint64_t kOnes = 0x0101010101010101, kTops = 0x8080808080808080;
  const auto zeroBytes = [](uint64_t word) { return (word - kOnes) & ~word & kTops; };
  const uint64_t control = (bytes - 0x20 * kOnes) & ~bytes & kTops;
  return control | (bytes & kTops) | zeroBytes(bytes ^ (0x7F * kOnes)) |
         zeroBytes(bytes ^ ('\\' * kOnes));
}

}  // namespace

SavedGrid ReadSavedGrid(const std::filesystem::path& file) {
  static_assert(std::endian::native == std::endian::little, "eight bytes are scanned at a time");
  SavedGrid grid;
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  const auto size = static_cast<size_t>(in.tellg());
  // Room for an LF after a last line without one, and for reading past it: eight bytes at a time
  // here, a cell's text in blocks later.
  constexpr size_t kPadding = 1 + std::max<size_t>(8, SavedGrid::kReadableAfterCell);
  grid.text_ = std::make_unique_for_overwrite<char[]>(size + kPadding);
  char* const text = grid.text_.get();
  in.seekg(0);
  if (!in.read(text, static_cast<std::streamsize>(size)))
    throw std::runtime_error("cannot read " + file.string());
  std::memset(text + size, '\n', kPadding);
  std::string_view rest(text, size);
  if (rest.empty()) throw std::runtime_error(file.string() + " holds no grid");
  grid.captions = Fields(NextLine(rest));
  const size_t columns = grid.captions.size();
  // The rows' cells are read where the file's text holds them, each followed by its tab or LF.
  // A cell with escapes is unescaped in place, which moves the text after it towards the front:
  // the text only shrinks, and the grid needs no second copy of it.
  size_t at = size - rest.size(), out = at;
  grid.firstCell_ = at;
  // Room for as many rows as the first row's length suggests, so the cells' places are not
  // copied again and again as they grow.
  const size_t firstRow = std::min(rest.find('\n'), rest.size()) + 1;
  const size_t rowsExpected = rest.size() / firstRow + rest.size() / firstRow / 8 + 1;
  grid.cellEnds_.reserve(rowsExpected * columns);
  const auto copyTo = [&](size_t end) {
    if (out != at) std::memmove(text + out, text + at, end - at);
    out += end - at;
    at = end;
  };
  for (size_t lineNumber = 2; at < size; ++lineNumber) {
    size_t cells = 0;
    bool printable = true;  // the cell so far
    for (;;) {
      size_t end = at;
      for (;;) {
        uint64_t bytes;
        std::memcpy(&bytes, text + end, sizeof bytes);
        const uint64_t special = SpecialBytes(bytes);
        if (special == 0) {
          end += sizeof bytes;
          continue;
        }
        end += static_cast<size_t>(std::countr_zero(special)) / 8;
        const char c = text[end];
        if (c == '\t' || c == '\n' || c == '\\') break;
        printable = false;
        ++end;
      }
      copyTo(end);
      if (text[at] == '\\') {
        // A backslash at the end of a cell stands for itself.
        const char c = text[at + 1];
        const bool last = c == '\t' || c == '\n';
        const char plain = last ? '\\' : c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
        text[out++] = plain;
        const auto code = static_cast<unsigned char>(plain);
        if (code < 0x20 || code >= 0x7F) printable = false;
        at += last ? 1 : 2;
        continue;
      }
      grid.cellEnds_.push_back(out | (printable ? 0 : SavedGrid::kNotPrintable));
      printable = true;
      ++cells;
      const bool tab = text[at] == '\t';
      copyTo(at + 1);  // the separator
      if (tab) continue;
      break;
    }
    if (cells != columns) {
      throw std::runtime_error(file.string() + ", line " + std::to_string(lineNumber) + ": " +
                               std::to_string(cells) + " cells, not " + std::to_string(columns));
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
