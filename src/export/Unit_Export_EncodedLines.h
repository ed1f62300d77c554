// The lines of a billing file held as the bytes that will be written: the ANSI code page, CR LF
// after every line. Kept in blocks, so that growing never copies what is already there; a run
// that hands its full blocks to the file as it goes holds little more than one block.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

  // A line written straight as bytes: LineSpace answers room for `length` bytes at the end of
  // the lines, CommitLine then adds those bytes (as written there) and CR LF as the next line.
  char* LineSpace(size_t length);
  void CommitLine(size_t length);

  // In a single-byte code page, the byte of every UTF-16 code unit (0 for the surrogates, which
  // need the code page itself), made on first use; nullptr in other code pages.
  const char* SingleByteTable();

  // Whether the file would begin with the bytes of a byte-order mark (UTF-8, UTF-16 either way),
  // which a reader takes for the file's encoding; asked while the first block is still held.
  bool BeginsWithByteOrderMark() const;

  size_t Count() const { return count_; }
  uint64_t ByteSize() const;
  // The file's bytes that are still held, in order.
  std::vector<std::string_view> Blocks() const;

  // Hands the blocks that are full, in order, to write, which may raise, and no longer holds
  // them: their storage takes the lines to come.
  template <class Write>
  void DrainFullBlocks(Write&& write) {
    while (blocks_.size() > 1) {
      Block& block = blocks_.front();
      write(std::string_view(block.bytes.get(), block.size));
      drainedBytes_ += block.size;
      block.size = 0;
      spare_.push_back(std::move(block));
      blocks_.erase(blocks_.begin());
    }
  }

 private:
  static constexpr size_t kBlockSize = size_t{1} << 20;

  // Storage that is written once, so it is not cleared first.
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    size_t capacity = 0;
  };

  // Writes the code page's bytes for text at target; answers their count.
  size_t EncodeInto(rtl::StringView text, char* target);
  // Room for `room` bytes at the end of the last block, which a new block gives when needed.
  char* Reserve(size_t room);
  // Writes a line of a single-byte code page through byteOf_; false (target partly written)
  // when a character needs the code page itself.
  bool EncodeByTable(rtl::StringView line, char* target);
  bool EncodeCharsByTable(rtl::StringView text, char* target);

  // SingleByteTable's storage; empty until first used.
  std::vector<char> byteOf_;

  const rtl::AnsiCodePage& codePage_;
  std::vector<Block> blocks_;
  std::vector<Block> spare_;  // drained blocks, for reuse
  uint64_t drainedBytes_ = 0;
  size_t count_ = 0;
  std::string scratch_;
};

}  // namespace harbel
