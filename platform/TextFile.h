// Whole-file text loading and saving, with the platform's encoding and line rules:
// * loading: the byte-order marks FF FE, FE FF and EF BB BF select UTF-16 LE, UTF-16 BE and
//   UTF-8 (the mark is not part of the text); otherwise the system ANSI code page. Lines end at
//   CR LF, a lone CR or a lone LF; a line break at the very end makes no extra line. Broken
//   input never fails: bad sequences decode to U+FFFD (an odd trailing byte of UTF-16 too).
// * saving: the ANSI code page, no byte-order mark, CR LF after every line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "String.h"

namespace rtl {

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// A loaded text file kept compact: the file's bytes and the offsets of its lines; a line is
// decoded when it is asked for. Holds a million-line file in little more than its size.
class TextLines {
 public:
  TextLines() = default;
  static TextLines FromBytes(std::string bytes);
  // Reads the whole file; EFOpenError "Cannot open file \"<name>\". <reason>" when it cannot be
  // opened or read.
  static TextLines LoadFromFile(const String& fileName);

  size_t Count() const { return starts_.size(); }
  TextEncoding Encoding() const { return encoding_; }
  String Line(size_t index) const;
  // Reuses out's storage. With maxUnits only the line's first maxUnits code units are decoded,
  // so that a reader of fixed columns pays nothing for an overlong line.
  void LineInto(size_t index, String& out, size_t maxUnits = SIZE_MAX) const;

 private:
  // The file's bytes; loading reads them into storage that is not cleared first.
  static TextLines FromBuffer(std::unique_ptr<char[]> bytes, size_t size);
  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
  TextEncoding encoding_ = TextEncoding::Ansi;
  std::vector<uint64_t> starts_;  // byte offset of each line
  std::vector<uint64_t> ends_;    // byte offset just past each line's text
};

// Reads a whole file into bytes; EFOpenError as above, also for anything that is not a regular
// file (a device, a FIFO), which is refused before it is opened.
std::string ReadFileBytes(const String& fileName);

// Writes lines in the ANSI code page, CR LF after each, as one whole file: the file is created
// or emptied. EFCreateError "Cannot create file \"<name>\". <reason>" when it cannot be created;
// EWriteError on a failed write. With flushToDisk the data reaches stable storage before the
// file is closed.
void SaveLinesToFile(const std::vector<String>& lines, const String& fileName,
                     bool flushToDisk = false);

}  // namespace rtl
