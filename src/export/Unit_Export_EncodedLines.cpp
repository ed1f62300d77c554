#include "Unit_Export_EncodedLines.h"

#include <algorithm>
#include <cstring>

namespace harbel {

void TEncodedLines::Add(rtl::StringView line) {
  const size_t needed = line.size() + 2;
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < needed) {
    blocks_.emplace_back().reserve(std::max(kBlockSize, needed));
  }
  std::string& block = blocks_.back();
  const size_t start = block.size();
  block.resize(start + line.size());
  char* target = block.data() + start;
  // Billing lines are mostly ASCII, which every code page holds as it is: pieces of plain ASCII
  // are narrowed directly (a loop the compiler turns into vector code), others go through the
  // code page.
  constexpr size_t kPiece = 16;
  size_t i = 0;
  for (; i + kPiece <= line.size(); i += kPiece) {
    char16_t combined = 0;
    for (size_t k = 0; k < kPiece; ++k) combined |= line[i + k];
    if (combined < 0x80) {
      for (size_t k = 0; k < kPiece; ++k) target[i + k] = static_cast<char>(line[i + k]);
    } else {
      EncodeInto(line.substr(i, kPiece), target + i);
    }
  }
  EncodeInto(line.substr(i), target + i);
  block += "\r\n";
  ++count_;
}

void TEncodedLines::EncodeInto(rtl::StringView text, char* target) {
  scratch_.clear();
  codePage_.Encode(text, scratch_);
  std::memcpy(target, scratch_.data(), scratch_.size());
}

uint64_t TEncodedLines::ByteSize() const {
  uint64_t size = 0;
  for (const std::string& block : blocks_) size += block.size();
  return size;
}

}  // namespace harbel
