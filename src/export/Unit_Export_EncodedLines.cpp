#include "Unit_Export_EncodedLines.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "OsCalls.h"

namespace harbel {

char* TEncodedLines::Reserve(size_t room) {
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < room) {
    if (!spare_.empty() && spare_.back().capacity >= room) {
      blocks_.push_back(std::move(spare_.back()));
      spare_.pop_back();
      return blocks_.back().bytes.get();
    }
    const size_t capacity = std::max(kBlockSize, room);
    blocks_.push_back({std::unique_ptr<char[]>(new char[capacity]), 0, capacity});
    // Filled once from start to end: made ready in one call instead of a fault per page.
    rtl::Os().prefaultPages(blocks_.back().bytes.get(), capacity);
  }
  return blocks_.back().bytes.get() + blocks_.back().size;
}

char* TEncodedLines::LineSpace(size_t length) {
  return Reserve(length + 2);
}

void TEncodedLines::CommitLine(size_t length) {
  Block& block = blocks_.back();
  char* const end = block.bytes.get() + block.size + length;
  end[0] = '\r';
  end[1] = '\n';
  block.size += length + 2;
  ++count_;
}

bool TEncodedLines::BeginsWithByteOrderMark() const {
  if (drainedBytes_ > 0 || blocks_.empty()) return false;
  const std::string_view start(blocks_.front().bytes.get(), blocks_.front().size);
  for (const std::string_view mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
    if (start.starts_with(mark)) return true;
  return false;
}

void TEncodedLines::Add(rtl::StringView line) {
  // Room for the most bytes the code page can take for the line: one per character in a
  // single-byte code page, more in a multi-byte one.
  const size_t room = line.size() * static_cast<size_t>(codePage_.MaxBytesPerUnit()) + 2;
  char* const begin = Reserve(room);
  char* target = begin;
  if (codePage_.MaxBytesPerUnit() == 1 && EncodeByTable(line, target)) {
    CommitLine(line.size());
    return;
  }
  // Billing lines are mostly ASCII, which every code page holds as it is: pieces of plain ASCII
  // are narrowed directly (a loop the compiler turns into vector code), others go through the
  // code page.
  constexpr size_t kPiece = 16;
  const auto encode = [&](size_t at, size_t length) {
    char16_t combined = 0;
    for (size_t k = 0; k < length; ++k) combined |= line[at + k];
    if (combined < 0x80) {
      for (size_t k = 0; k < length; ++k) target[k] = static_cast<char>(line[at + k]);
      target += length;
    } else {
      target += EncodeInto(line.substr(at, length), target);
    }
  };
  // A surrogate pair must reach the code page whole, so a piece never ends between its halves.
  size_t i = 0;
  while (i < line.size()) {
    size_t length = std::min(kPiece, line.size() - i);
    const char16_t last = line[i + length - 1];
    if (last >= 0xD800 && last <= 0xDBFF && i + length < line.size()) ++length;
    encode(i, length);
    i += length;
  }
  CommitLine(static_cast<size_t>(target - begin));
}

bool TEncodedLines::EncodeByTable(rtl::StringView line, char* target) {
  // Pieces of plain ASCII, most of a billing line, are narrowed directly.
  constexpr size_t kPiece = 16;
  size_t i = 0;
  for (; i + kPiece <= line.size(); i += kPiece) {
    char16_t combined = 0;
    for (size_t k = 0; k < kPiece; ++k) combined |= line[i + k];
    if (combined < 0x80) {
      for (size_t k = 0; k < kPiece; ++k) target[i + k] = static_cast<char>(line[i + k]);
    } else if (!EncodeCharsByTable(line.substr(i, kPiece), target + i)) {
      return false;
    }
  }
  return EncodeCharsByTable(line.substr(i), target + i);
}

bool TEncodedLines::EncodeCharsByTable(rtl::StringView text, char* target) {
  for (const char16_t c : text) {
    if (c < 0x80) {
      *target++ = static_cast<char>(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    if (byteOf_.empty()) SingleByteTable();
    const char byte = byteOf_[c];
    if (byte == '\0') return false;
    *target++ = byte;
  }
  return true;
}

const char* TEncodedLines::SingleByteTable() {
  if (codePage_.MaxBytesPerUnit() != 1) return nullptr;
  if (byteOf_.empty()) {
    byteOf_.assign(0x10000, '\0');
    for (char32_t u = 0; u < 0x10000; ++u) {
      if (u >= 0xD800 && u <= 0xDFFF) continue;
      const char16_t unit = static_cast<char16_t>(u);
      scratch_.clear();
      codePage_.Encode(rtl::StringView(&unit, 1), scratch_);
      if (scratch_.size() == 1) byteOf_[u] = scratch_[0];
    }
  }
  return byteOf_.data();
}

size_t TEncodedLines::EncodeInto(rtl::StringView text, char* target) {
  scratch_.clear();
  codePage_.Encode(text, scratch_);
  std::memcpy(target, scratch_.data(), scratch_.size());
  return scratch_.size();
}

uint64_t TEncodedLines::ByteSize() const {
  uint64_t size = drainedBytes_;
  for (const Block& block : blocks_) size += block.size;
  return size;
}

std::vector<std::string_view> TEncodedLines::Blocks() const {
  std::vector<std::string_view> blocks;
  for (const Block& block : blocks_) blocks.emplace_back(block.bytes.get(), block.size);
  return blocks;
}

}  // namespace harbel
