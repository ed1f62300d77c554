#include "TextFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "CodePage.h"
#include "Exception.h"
#include "OsCalls.h"
#include "Utf8.h"

namespace rtl {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
// Reads and writes go to the OS in pieces of at most these sizes.
constexpr size_t kReadPiece = size_t{16} << 20;
constexpr size_t kWriteChunk = size_t{1} << 20;
// Files read into memory from this size on have their memory prefaulted.
constexpr size_t kPrefaultFrom = size_t{4} << 20;

// Closes a handle on every path out of a scope.
class HandleGuard {
 public:
  explicit HandleGuard(OsHandle handle) : handle_(handle) {}
  ~HandleGuard() { Os().close(handle_); }
  HandleGuard(const HandleGuard&) = delete;
  HandleGuard& operator=(const HandleGuard&) = delete;

 private:
  OsHandle handle_;
};

[[noreturn]] void ThrowOpenError(const String& fileName, int error) {
  throw EFOpenError(u"Cannot open file \"" + fileName + u"\". " + Os().errorMessage(error));
}

[[noreturn]] void ThrowWriteError(int error) {
  throw EWriteError(u"Stream write error. " + Os().errorMessage(error));
}

struct EncodingMark {
  TextEncoding encoding;
  size_t length;
};

EncodingMark DetectEncoding(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return {TextEncoding::Utf16LE, 2};
  if (bytes.starts_with("\xFE\xFF")) return {TextEncoding::Utf16BE, 2};
  if (bytes.starts_with("\xEF\xBB\xBF")) return {TextEncoding::Utf8, 3};
  return {TextEncoding::Ansi, 0};
}

// Calls onLine(start, end) with the byte range of each line's text, for the single-byte and
// UTF-8 encodings, where CR and LF are single bytes that never occur inside a character. The
// breaks are found with memchr, which is much faster than a byte loop on large files.
template <typename OnLine>
void ForEachByteLine(std::string_view bytes, size_t textStart, OnLine onLine) {
  const size_t end = bytes.size();
  const auto find = [&](char c, size_t from) {
    const void* hit = std::memchr(bytes.data() + from, c, end - from);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - bytes.data()) : end;
  };
  size_t nextCr = find('\r', textStart);
  size_t nextLf = find('\n', textStart);
  size_t lineStart = textStart;
  for (;;) {
    const size_t lineBreak = std::min(nextCr, nextLf);
    if (lineBreak == end) break;
    onLine(lineStart, lineBreak);
    lineStart = lineBreak + 1;
    if (bytes[lineBreak] == '\r' && lineStart < end && bytes[lineStart] == '\n') ++lineStart;
    if (nextCr < lineStart) nextCr = find('\r', lineStart);
    if (nextLf < lineStart) nextLf = find('\n', lineStart);
  }
  if (lineStart < end) onLine(lineStart, end);
}

// The same for UTF-16, whose code units `unit` reads at a byte offset; an odd trailing byte
// belongs to the last line.
template <typename ReadUnit, typename OnLine>
void ForEachUtf16Line(std::string_view bytes, size_t textStart, ReadUnit unit, OnLine onLine) {
  const size_t end = bytes.size();
  const size_t unitsEnd = end - (end - textStart) % 2;
  size_t lineStart = textStart;
  size_t i = textStart;
  while (i < unitsEnd) {
    const char16_t c = unit(i);
    i += 2;
    if (c != u'\r' && c != u'\n') continue;
    onLine(lineStart, i - 2);
    if (c == u'\r' && i < unitsEnd && unit(i) == u'\n') i += 2;
    lineStart = i;
  }
  if (lineStart < end) onLine(lineStart, end);
}

template <typename OnLine>
void ForEachLine(std::string_view bytes, EncodingMark mark, OnLine onLine) {
  const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  switch (mark.encoding) {
    case TextEncoding::Ansi:
    case TextEncoding::Utf8:
      ForEachByteLine(bytes, mark.length, onLine);
      break;
    case TextEncoding::Utf16LE:
      ForEachUtf16Line(
          bytes, mark.length,
          [&](size_t i) { return static_cast<char16_t>(byteAt(i) | byteAt(i + 1) << 8); }, onLine);
      break;
    case TextEncoding::Utf16BE:
      ForEachUtf16Line(
          bytes, mark.length,
          [&](size_t i) { return static_cast<char16_t>(byteAt(i) << 8 | byteAt(i + 1)); }, onLine);
      break;
  }
}

void AppendUtf16(std::string_view bytes, bool bigEndian, String& out) {
  const size_t units = bytes.size() / 2;
  const size_t start = out.size();
  out.resize(start + units + bytes.size() % 2);
  char16_t* target = out.data() + start;
  if (bigEndian == (std::endian::native == std::endian::big)) {
    std::memcpy(target, bytes.data(), units * 2);
  } else {
    for (size_t k = 0; k < units; ++k) {
      const auto high = static_cast<unsigned char>(bytes[2 * k]);
      const auto low = static_cast<unsigned char>(bytes[2 * k + 1]);
      target[k] = static_cast<char16_t>(high << 8 | low);
    }
  }
  if (bytes.size() % 2 != 0) target[units] = kReplacement;
}

// Reads a whole file into a buffer: Reserve(n) makes room for the file's size, Room(filled,
// wanted) room for more past `filled` (a file that grew since its size was taken); answers the
// count of bytes read. EFOpenError as ReadFileBytes says.
template <typename Buffer>
size_t ReadWholeFile(const String& fileName, Buffer& buffer) {
  // A device would be read without end and a FIFO would wait for a writer.
  if (Os().pathKind(fileName) == PathKind::Other)
    throw EFOpenError(u"Cannot open file \"" + fileName + u"\". It is not a regular file");
  int error = 0;
  const OsHandle file = Os().openRead(fileName, &error);
  if (file == kInvalidOsHandle) ThrowOpenError(fileName, error);
  HandleGuard guard(file);

  const int64_t expected = Os().size(file, &error);
  if (expected < 0) ThrowOpenError(fileName, error);

  // Read straight into room of the file's size, so that a large file needs no copy.
  const size_t size = static_cast<size_t>(expected);
  buffer.Reserve(size);
  size_t filled = 0;
  while (filled < size) {
    const size_t piece = std::min(size - filled, kReadPiece);
    const int64_t count = Os().read(file, buffer.Room(filled, piece), piece, &error);
    if (count < 0) ThrowOpenError(fileName, error);
    if (count == 0) return filled;
    filled += static_cast<size_t>(count);
  }
  // The file may have grown since its size was taken.
  char more[64 * 1024];
  for (;;) {
    const int64_t count = Os().read(file, more, sizeof more, &error);
    if (count < 0) ThrowOpenError(fileName, error);
    if (count == 0) return filled;
    std::memcpy(buffer.Room(filled, static_cast<size_t>(count)), more, static_cast<size_t>(count));
    filled += static_cast<size_t>(count);
  }
}

}  // namespace

TextLines TextLines::FromBytes(std::string bytes) {
  auto copy = std::make_unique_for_overwrite<char[]>(bytes.size());
  std::memcpy(copy.get(), bytes.data(), bytes.size());
  return FromBuffer(std::move(copy), bytes.size());
}

TextLines TextLines::FromBuffer(std::unique_ptr<char[]> bytes, size_t size) {
  TextLines text;
  text.bytes_ = std::move(bytes);
  text.size_ = size;
  const std::string_view view(text.bytes_.get(), size);
  const EncodingMark mark = DetectEncoding(view);
  text.encoding_ = mark.encoding;

  // The offset arrays grow as lines are found: one pass over the bytes, and at most twice the
  // room they need, of which pages never touched take no memory.
  ForEachLine(view, mark, [&](size_t start, size_t end) {
    text.starts_.push_back(start);
    text.ends_.push_back(end);
  });
  return text;
}

TextLines TextLines::LoadFromFile(const String& fileName) {
  // Read into storage of the file's size that is not cleared first.
  struct Buffer {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    size_t capacity = 0;
    void Reserve(size_t n) {
      bytes = std::make_unique_for_overwrite<char[]>(n);
      capacity = n;
      if (n >= kPrefaultFrom) Os().prefaultPages(bytes.get(), n);
    }
    char* Room(size_t filled, size_t wanted) {
      if (capacity - filled < wanted) {
        const size_t grown = std::max(capacity * 2, filled + wanted);
        auto bigger = std::make_unique_for_overwrite<char[]>(grown);
        std::memcpy(bigger.get(), bytes.get(), filled);
        bytes = std::move(bigger);
        capacity = grown;
      }
      return bytes.get() + filled;
    }
  } buffer;
  buffer.size = ReadWholeFile(fileName, buffer);
  return FromBuffer(std::move(buffer.bytes), buffer.size);
}

String TextLines::Line(size_t index) const {
  String line;
  LineInto(index, line);
  return line;
}

void TextLines::LineInto(size_t index, String& out, size_t maxUnits) const {
  const size_t start = starts_.at(index);
  std::string_view bytes(bytes_.get() + start, ends_[index] - start);
  // Enough bytes for maxUnits code units: the most bytes one unit takes (one in a single-byte
  // code page, two in a double-byte one and in UTF-16, three in UTF-8, where a four-byte
  // sequence gives two units), and room for one character cut at the end, which then lies
  // beyond the units kept.
  const AnsiCodePage* codePage = nullptr;
  size_t bytesPerUnit = 2;
  size_t charBytes = 1;  // UTF-16 decodes unit by unit
  if (encoding_ == TextEncoding::Ansi) {
    codePage = &AnsiCodePage::System();
    bytesPerUnit = static_cast<size_t>(codePage->MaxBytesPerUnit());
    charBytes = static_cast<size_t>(codePage->MaxCharBytes());
  }
  if (encoding_ == TextEncoding::Utf8) {
    bytesPerUnit = 3;
    charBytes = 4;
  }
  if (maxUnits <= bytes.size() / bytesPerUnit) {
    const size_t enough = maxUnits * bytesPerUnit + (charBytes - 1);
    if (enough < bytes.size()) bytes = bytes.substr(0, enough);
  }
  out.clear();
  switch (encoding_) {
    case TextEncoding::Ansi:
      codePage->Decode(bytes, out);
      break;
    case TextEncoding::Utf8:
      AppendUtf8(bytes, out);
      break;
    case TextEncoding::Utf16LE:
      AppendUtf16(bytes, false, out);
      break;
    case TextEncoding::Utf16BE:
      AppendUtf16(bytes, true, out);
      break;
  }
  if (out.size() > maxUnits) out.resize(maxUnits);
}

std::string ReadFileBytes(const String& fileName) {
  struct Buffer {
    std::string bytes;
    void Reserve(size_t n) {
      bytes.reserve(n);
      if (bytes.capacity() >= kPrefaultFrom) Os().prefaultPages(bytes.data(), bytes.capacity());
      bytes.resize(n);
    }
    char* Room(size_t filled, size_t wanted) {
      if (bytes.size() - filled < wanted) bytes.resize(filled + wanted);
      return bytes.data() + filled;
    }
  } buffer;
  buffer.bytes.resize(ReadWholeFile(fileName, buffer));
  return std::move(buffer.bytes);
}

void SaveLinesToFile(const std::vector<String>& lines, const String& fileName, bool flushToDisk) {
  int error = 0;
  const OsHandle file = Os().createWrite(fileName, &error);
  if (file == kInvalidOsHandle) {
    throw EFCreateError(u"Cannot create file \"" + fileName + u"\". " + Os().errorMessage(error));
  }
  HandleGuard guard(file);

  const AnsiCodePage& codePage = AnsiCodePage::System();
  std::string chunk;
  chunk.reserve(kWriteChunk + 4096);
  const auto writeChunk = [&] {
    if (!Os().write(file, chunk.data(), chunk.size(), &error)) ThrowWriteError(error);
    chunk.clear();
  };
  for (const String& line : lines) {
    codePage.Encode(line, chunk);
    chunk += "\r\n";
    if (chunk.size() >= kWriteChunk) writeChunk();
  }
  if (!chunk.empty()) writeChunk();
  if (flushToDisk && !Os().flush(file, &error)) ThrowWriteError(error);
}

}  // namespace rtl
