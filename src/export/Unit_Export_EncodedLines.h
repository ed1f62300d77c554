// The lines of a billing file held as the bytes that will be written: the ANSI code page, CR LF
// after every line. Kept in blocks, so that growing never copies what is already there and a
// run holds little more than the file's size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CodePage.h"
#include "String.h"

namespace harbel {

class TEncodedLines {
 public:
  explicit TEncodedLines(const rtl::AnsiCodePage& codePage = rtl::AnsiCodePage::System())
      : codePage_(codePage) {}

  // Appends the line in the code page (characters it cannot hold become '?') and CR LF.
  void Add(rtl::StringView line);
  size_t Count() const { return count_; }
  uint64_t ByteSize() const;
  // The file's bytes, in order.
  const std::vector<std::string>& Blocks() const { return blocks_; }

 private:
  static constexpr size_t kBlockSize = size_t{4} << 20;

  // The code page's bytes for text, which has one byte per character, at target.
  void EncodeInto(rtl::StringView text, char* target);

  const rtl::AnsiCodePage& codePage_;
  std::vector<std::string> blocks_;
  size_t count_ = 0;
  std::string scratch_;
};

}  // namespace harbel
