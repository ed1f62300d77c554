#include "Unit_Export_EncodedLines.h"

#include <algorithm>
#include <cstring>

namespace harbel {

void TEncodedLines::Add(rtl::StringView line) {
  const size_t needed = line.size() + 2;
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < needed) {
    const size_t capacity = std::max(kBlockSize, needed);
    blocks_.push_back({std::unique_ptr<char[]>(new char[capacity]), 0, capacity});
  }
  Block& block = blocks_.back();
  char* target = block.bytes.get() + block.size;
  // Billing lines are mostly ASCII, which every code page holds as it is: pieces of plain ASCII
  // are narrowed directly (a loop the compiler turns into vector code), others go through the
  // code page.
  constexpr size_t kPiece = 16;
  const auto encode = [&](size_t at, size_t length) {
    char16_t combined = 0;
    for (size_t k = 0; k < length; ++k) combined |= line[at + k];
    if (combined < 0x80) {
      for (size_t k = 0; k < length; ++k) target[at + k] = static_cast<char>(line[at + k]);
    } else {
      EncodeInto(line.substr(at, length), target + at);
    }
  };
  size_t i = 0;
  for (; i + kPiece <= line.size(); i += kPiece) encode(i, kPiece);
  if (i < line.size()) encode(i, line.size() - i);
  target[line.size()] = '\r';
  target[line.size() + 1] = '\n';
  block.size += needed;
  ++count_;
}

void TEncodedLines::EncodeInto(rtl::StringView text, char* target) {
  scratch_.clear();
  codePage_.Encode(text, scratch_);
  std::memcpy(target, scratch_.data(), scratch_.size());
}

uint64_t TEncodedLines::ByteSize() const {
  uint64_t size = 0;
  for (const Block& block : blocks_) size += block.size;
  return size;
}

std::vector<std::string_view> TEncodedLines::Blocks() const {
  std::vector<std::string_view> blocks;
  for (const Block& block : blocks_) blocks.emplace_back(block.bytes.get(), block.size);
  return blocks;
}

}  // namespace harbel
