#include "Unit_Export_EncodedLines.h"

#include <algorithm>

namespace harbel {

void TEncodedLines::Add(rtl::StringView line) {
  const size_t needed = line.size() + 2;
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < needed) {
    blocks_.emplace_back().reserve(std::max(kBlockSize, needed));
  }
  std::string& block = blocks_.back();
  codePage_.Encode(line, block);
  block += "\r\n";
  ++count_;
}

uint64_t TEncodedLines::ByteSize() const {
  uint64_t size = 0;
  for (const std::string& block : blocks_) size += block.size();
  return size;
}

}  // namespace harbel
