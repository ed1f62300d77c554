#include "ScriptFiles.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Sixteen bytes of a saved grid as bit masks, bit i for byte i: the separators (tab and LF),
// the LFs among them, the backslashes, and the other bytes beyond printable ASCII.
struct BlockMasks {
  uint32_t separators, lineEnds, backslashes, notPrintable;
};
constexpr size_t kBlock = 16;

BlockMasks MasksOf(const char* block) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  const auto mask = [](__m128i bits) { return static_cast<uint32_t>(_mm_movemask_epi8(bits)); };
  const uint32_t lineEnds = mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
  const uint32_t separators = lineEnds | mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
  // The compare is signed: bytes from 0x80 on count as below 0x20.
  const uint32_t outside = mask(_mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
                                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F))));
  return {separators, lineEnds, mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
          outside & ~separators};
#else
  BlockMasks masks{};
  for (size_t i = 0; i < kBlock; ++i) {
    const auto code = static_cast<unsigned char>(block[i]);
    const uint32_t bit = uint32_t{1} << i;
    if (code == '\n') masks.lineEnds |= bit;
    if (code == '\n' || code == '\t')
      masks.separators |= bit;
    else if (code < 0x20 || code >= 0x7F)
      masks.notPrintable |= bit;
    if (code == '\\') masks.backslashes |= bit;
  }
  return masks;
#endif
}

}  // namespace

SavedGrid ReadSavedGrid(const std::filesystem::path& file) {
  SavedGrid grid;
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  const auto size = static_cast<size_t>(in.tellg());
  // Room for an LF after a last line without one, and for reading past it in blocks, here and
  // when a cell's text is copied.
  constexpr size_t kPadding = 1 + std::max(kBlock, SavedGrid::kReadableAfterCell);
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
  // The rows' text ends with its last LF, the one added after a last line without one included.
  const size_t limit = at == size || text[size - 1] == '\n' ? size : size + 1;
  size_t cells = 0, lineNumber = 2;
  bool printable = true;  // the cell so far
  // Sixteen bytes at a time, up to the first backslash among them.
  while (at < limit) {
    BlockMasks masks = MasksOf(text + at);
    const size_t valid = std::min(kBlock, limit - at);
    const size_t span = masks.backslashes & ((uint32_t{1} << valid) - 1)
                            ? static_cast<size_t>(std::countr_zero(masks.backslashes))
                            : valid;
    const uint32_t inSpan = (uint32_t{1} << span) - 1;
    if (out != at) std::memmove(text + out, text + at, span);
    uint32_t separators = masks.separators & inSpan;
    uint32_t notPrintable = masks.notPrintable & inSpan;
    for (; separators != 0; separators &= separators - 1) {
      const int end = std::countr_zero(separators);
      const uint32_t before = (uint32_t{1} << end) - 1;
      if (notPrintable & before) printable = false;
      notPrintable &= ~before;
      grid.cellEnds_.push_back((out + static_cast<size_t>(end)) |
                               (printable ? 0 : SavedGrid::kNotPrintable));
      printable = true;
      ++cells;
      if (masks.lineEnds & (uint32_t{1} << end)) {
        if (cells != columns) {
          throw std::runtime_error(file.string() + ", line " + std::to_string(lineNumber) + ": " +
                                   std::to_string(cells) + " cells, not " +
                                   std::to_string(columns));
        }
        cells = 0;
        ++lineNumber;
      }
    }
    if (notPrintable != 0) printable = false;
    at += span;
    out += span;
    if (span < valid) {
      // An escape; a backslash at the end of a cell stands for itself.
      const char c = text[at + 1];
      const bool last = c == '\t' || c == '\n';
      const char plain = last ? '\\' : c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
      text[out++] = plain;
      const auto code = static_cast<unsigned char>(plain);
      if (code < 0x20 || code >= 0x7F) printable = false;
      at += last ? 1 : 2;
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
