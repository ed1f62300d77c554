// Whole-file text loading (encodings, line breaks, broken input) and saving (exact bytes,
// chunked writes, OS failures injected through the OS-call table).
#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "CodePage.h"
#include "Exception.h"
#include "OsCalls.h"
#include "StringList.h"
#include "TextFile.h"
#include "support/OsErrorCodes.h"
#include "support/TempDir.h"

namespace rtl {
namespace {

using Lines = std::vector<String>;
using testsupport::OsText;

// Decodes every line through one reused buffer, as the import does.
Lines LinesOf(const TextLines& text) {
  Lines lines;
  String line;
  for (size_t i = 0; i < text.Count(); ++i) {
    // LineInto overwrites line on every call, so the "long line" case shows that nothing of a
    // longer earlier line is left over in a shorter one.
    text.LineInto(i, line);
    lines.push_back(line);
  }
  return lines;
}

Lines LinesOf(std::string bytes) {
  // The bytes are taken by value and moved, so FromBytes can keep the buffer without a copy.
  return LinesOf(TextLines::FromBytes(std::move(bytes)));
}

// Restores the system code page that a test changes.
class SystemCodePageGuard {
 public:
  // Stores the code page number at construction. The destructor puts it back even when a fatal
  // assertion ends the test early.
  SystemCodePageGuard() : saved_(AnsiCodePage::System().Number()) {}
  ~SystemCodePageGuard() { AnsiCodePage::SetSystem(saved_); }

 private:
  int saved_;
};

TEST(TextLines, SplitsAtEveryKindOfLineBreak) {
  struct Case {
    std::string bytes;
    Lines expected;
  };
  // CR LF, a lone LF and a lone CR each end a line. LF then CR is two breaks, and so is CR then CR
  // LF. A break at the very end adds no empty line, and empty input gives no lines at all.
  const Case cases[] = {
      {"", {}},
      {"\r\n", {u""}},
      {"\n", {u""}},
      {"\r", {u""}},
      {"a", {u"a"}},
      {"a\r\n", {u"a"}},
      {"a\r\nbc", {u"a", u"bc"}},
      {"a\rb\nc\r\nd", {u"a", u"b", u"c", u"d"}},
      {"a\n\rb", {u"a", u"", u"b"}},
      {"a\r\r\nb", {u"a", u"", u"b"}},
      {"\r\n\r\n", {u"", u""}},
      {"long line\r\n\r\nshort\n", {u"long line", u"", u"short"}},
  };
  for (const auto& c : cases) EXPECT_EQ(LinesOf(c.bytes), c.expected) << '"' << c.bytes << '"';
}

TEST(TextLines, ByteOrderMarksSelectTheEncoding) {
  SystemCodePageGuard guard;
  // A code page is fixed so that picking it instead of the mark's encoding would show.
  AnsiCodePage::SetSystem(1252);
  const Lines expected = {u"\u017Dlu\u0165 \u20AC", u"B"};
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
  };
  // The UTF-16 inputs are built with an explicit length of 20 because their bytes contain NULs.
  const Case cases[] = {
      {"UTF-8", "\xEF\xBB\xBF\xC5\xBDlu\xC5\xA5 \xE2\x82\xAC\r\nB", TextEncoding::Utf8},
      {"UTF-16 LE", std::string("\xFF\xFE\x7D\x01l\0u\0\x65\x01 \0\xAC\x20\r\0\n\0B\0", 20),
       TextEncoding::Utf16LE},
      {"UTF-16 BE", std::string("\xFE\xFF\x01\x7D\0l\0u\x01\x65\0 \x20\xAC\0\r\0\n\0B", 20),
       TextEncoding::Utf16BE},
  };
  for (const auto& c : cases) {
    const TextLines text = TextLines::FromBytes(c.bytes);
    EXPECT_EQ(text.Encoding(), c.encoding) << c.name;
    EXPECT_EQ(LinesOf(text), expected) << c.name;
  }
  // A UTF-16 LE mark with nothing after it gives zero lines.
  EXPECT_EQ(TextLines::FromBytes("\xFF\xFE").Count(), 0u);
}

TEST(TextLines, WithoutAMarkTheSystemCodePageDecodes) {
  SystemCodePageGuard guard;
  // The same bytes decode differently under 1250 and 1252, which shows that unmarked text goes
  // through the system code page. Under 1252 one byte becomes U+009D.
  const std::string centralEuropean = "\x8Elu\x9D \x80";
  AnsiCodePage::SetSystem(1250);
  EXPECT_EQ(LinesOf(centralEuropean), Lines{u"\u017Dlu\u0165 \u20AC"});
  AnsiCodePage::SetSystem(1252);
  EXPECT_EQ(LinesOf(centralEuropean), Lines{u"\u017Dlu\u009D \u20AC"});
  // UTF-8 without its mark is just bytes of the code page.
  EXPECT_EQ(TextLines::FromBytes("\xC3\xA9").Encoding(), TextEncoding::Ansi);
  EXPECT_EQ(LinesOf("\xC3\xA9"), Lines{u"\u00C3\u00A9"});
}

TEST(TextLines, Utf16BreaksAreWholeCodeUnits) {
  // U+0A0D is stored as the bytes 0D 0A in little-endian order; it is no line break.
  EXPECT_EQ(LinesOf(std::string("\xFF\xFE\x0D\x0A\x41\x00", 6)), Lines{u"\u0A0DA"});
  // The same holds for big-endian order, where the bytes 0D 0A make up U+0D0A.
  EXPECT_EQ(LinesOf(std::string("\xFE\xFF\x0D\x0A\x00\x41", 6)), Lines{u"\u0D0AA"});
}

TEST(TextLines, BrokenInputDecodesToReplacementCharacters) {
  struct Case {
    const char* name;
    std::string bytes;
    Lines expected;
  };
  // A dangling odd byte at the end of UTF-16 input becomes one U+FFFD. NUL bytes are kept as text
  // and never end a line.
  const Case cases[] = {
      {"odd UTF-16 LE", std::string("\xFF\xFE\x41\x00\x42", 5), {u"A\uFFFD"}},
      {"odd UTF-16 LE after a break",
       std::string("\xFF\xFE\x41\x00\x0A\x00\x42", 7),
       {u"A", u"\uFFFD"}},
      {"odd UTF-16 BE", std::string("\xFE\xFF\x00\x41\x00", 5), {u"A\uFFFD"}},
      {"invalid UTF-8",
       "\xEF\xBB\xBF"
       "a\xFF\xC3(b\r\n\xE2\x82",
       {u"a\uFFFD\uFFFD(b", u"\uFFFD\uFFFD"}},
      {"NUL bytes", std::string("a\0b\r\n\0", 6), {String(u"a\0b", 3), String(1, u'\0')}},
  };
  for (const auto& c : cases) EXPECT_EQ(LinesOf(c.bytes), c.expected) << c.name;
}

TEST(TextLines, RandomBytesNeverBreakDecoding) {
  // A fixed seed makes any failure repeat on every run.
  std::mt19937 random(20240601);
  std::string garbage(1 << 16, '\0');
  for (char& b : garbage) b = static_cast<char>(random());
  for (const std::string mark : {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
    // Every mark is tried with the garbage whole and with its first byte dropped, so UTF-16 units
    // are read at both alignments.
    for (size_t trim : {0, 1}) {
      const TextLines text = TextLines::FromBytes(mark + garbage.substr(trim));
      for (const String& line : LinesOf(text)) {
        // However broken the input, no decoded line may still contain CR or LF.
        EXPECT_EQ(line.find_first_of(u"\r\n"), String::npos);
      }
    }
  }
}

TEST(TextLines, HoldsAFiftyMegabyteLine) {
  std::string bytes(50u << 20, 'x');
  bytes += "\r\nend";
  const TextLines text = TextLines::FromBytes(std::move(bytes));
  ASSERT_EQ(text.Count(), 2u);
  // 50 MiB of ASCII decodes to exactly that many code units in one line.
  EXPECT_EQ(text.Line(0).size(), 50u << 20);
  EXPECT_EQ(text.Line(1), u"end");
}

// --- files -----------------------------------------------------------------------------------

class TextFileTest : public ::testing::Test {
 protected:
  // Each test gets a temporary folder and gets its system code page restored.
  testsupport::TempDir dir_;
  SystemCodePageGuard codePage_;
};

TEST_F(TextFileTest, LoadsAFileFromDisk) {
  dir_.WriteBytes("sites.txt", "one\r\ntwo\r\n");
  EXPECT_EQ(LinesOf(TextLines::LoadFromFile(dir_.Path("sites.txt"))), (Lines{u"one", u"two"}));
}

TEST_F(TextFileTest, LoadErrorsNameTheFileAndTheReason) {
  const String missing = dir_.Path("missing.txt");
  try {
    TextLines::LoadFromFile(missing);
    FAIL() << "no error raised";
  } catch (const EFOpenError& e) {
    // Open errors read: Cannot open file "<path>". followed by the OS reason. Reading a folder
    // must fail in the same way, with the folder reason.
    EXPECT_EQ(e.Message(),
              u"Cannot open file \"" + missing + u"\". " + OsText(testsupport::kNoSuchFile));
  }
  try {
    ReadFileBytes(dir_.Path());
    FAIL() << "no error raised";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(),
              u"Cannot open file \"" + dir_.Path() + u"\". " + OsText(testsupport::kIsAFolder));
  }
}

TEST_F(TextFileTest, ReadsIntoABufferOfTheFileSize) {
  const std::string content(100000, 'a');
  dir_.WriteBytes("f.txt", content);
  const std::string bytes = ReadFileBytes(dir_.Path("f.txt"));
  EXPECT_EQ(bytes, content);
  // A capacity no more than 16 above the size shows the buffer is sized from the file up front
  // rather than grown while reading.
  EXPECT_LE(bytes.capacity(), content.size() + 16);
}

// Prefaulting is asked for the buffer of a large file only, never for memory around it.
TEST_F(TextFileTest, PrefaultingIsAskedForTheBufferOfALargeFileOnly) {
  // These are statics because the captureless lambda placed in the OS-call table can reach no
  // local variables.
  static const void* advised;
  static size_t advisedSize;
  OsCalls calls = Os();
  calls.prefaultPages = [](void* memory, size_t size) {
    advised = memory;
    advisedSize = size;
  };
  ScopedOs scoped(calls);
  std::string content(size_t{5} << 20, 'a');
  // A distinct last byte shows that the end of the buffer is really filled.
  content.back() = 'z';
  dir_.WriteBytes("big.txt", content);
  const std::string bytes = ReadFileBytes(dir_.Path("big.txt"));
  EXPECT_EQ(bytes, content);
  EXPECT_EQ(advised, bytes.data());
  // The advised range is the buffer's whole capacity, not just the bytes read.
  EXPECT_EQ(advisedSize, bytes.capacity());

  // Reset so the next check can show that a 3-byte file makes no prefault call at all.
  advised = nullptr;
  dir_.WriteBytes("small.txt", "abc");
  EXPECT_EQ(ReadFileBytes(dir_.Path("small.txt")), "abc");
  EXPECT_EQ(advised, nullptr);
}

TEST_F(TextFileTest, ReadsPastASizeThatWasTooSmallAndReportsReadFailures) {
  const std::string content(100000, 'a');
  dir_.WriteBytes("f.txt", content);
  OsCalls calls = Os();
  // A reported size of 3, far below the real 100000, must not cut the read short.
  calls.size = [](OsHandle, int*) -> int64_t { return 3; };
  {
    ScopedOs scoped(calls);
    EXPECT_EQ(ReadFileBytes(dir_.Path("f.txt")), content);
  }
  calls = Os();
  // A read that fails with EIO is reported as an open error for the file.
  calls.read = [](OsHandle, void*, size_t, int* error) -> int64_t {
    *error = EIO;
    return -1;
  };
  ScopedOs scoped(calls);
  EXPECT_THROW(ReadFileBytes(dir_.Path("f.txt")), EFOpenError);
}

TEST_F(TextFileTest, SavesTheCodePageWithCrLfAfterEveryLine) {
  AnsiCodePage::SetSystem(1252);
  // The 1000 earlier bytes must vanish, so saving truncates the file first. Characters the code
  // page lacks, such as U+0100 under 1252, become '?'.
  dir_.WriteBytes("out.txt", std::string(1000, 'z'));  // replaced, not appended to
  SaveLinesToFile({u"Ab", u"", u"\u00E9\u20AC\u0100"}, dir_.Path("out.txt"));
  EXPECT_EQ(dir_.ReadBytes("out.txt"), "Ab\r\n\r\n\xE9\x80?\r\n");

  AnsiCodePage::SetSystem(1250);
  SaveLinesToFile({u"\u0160"}, dir_.Path("out.txt"));
  EXPECT_EQ(dir_.ReadBytes("out.txt"), "\x8A\r\n");

  // Saving no lines leaves an empty file.
  SaveLinesToFile({}, dir_.Path("out.txt"));
  EXPECT_EQ(dir_.ReadBytes("out.txt"), "");
}

TEST_F(TextFileTest, CreateErrorNamesTheFileAndTheReason) {
  const String target = dir_.Path("no-such-folder/out.txt");
  try {
    SaveLinesToFile({u"x"}, target);
    FAIL() << "no error raised";
  } catch (const EFCreateError& e) {
    // Create errors read: Cannot create file "<path>". followed by the OS reason, here a missing
    // folder.
    EXPECT_EQ(e.Message(),
              u"Cannot create file \"" + target + u"\". " + OsText(testsupport::kNoSuchFolder));
  }
}

// Records what the saving code asks of the OS; the entries below forward to the real table.
struct CallLog {
  std::vector<std::string> calls;
  std::vector<size_t> writeSizes;
  // A nonzero value makes the logged write or flush fail with that OS error instead of forwarding
  // to the real call.
  int failWriteWith = 0;
  int failFlushWith = 0;
};
// Global because the table entries are captureless lambdas. LoggingOs points it at the log, which
// must outlive every call made through the table.
CallLog* activeLog = nullptr;

OsCalls LoggingOs(CallLog& log) {
  activeLog = &log;
  // The entries start from NativeOs() and forward to its real write, flush and close.
  OsCalls calls = NativeOs();
  calls.write = [](OsHandle file, const void* buffer, size_t size, int* error) {
    activeLog->calls.push_back("write");
    activeLog->writeSizes.push_back(size);
    if (activeLog->failWriteWith != 0) {
      *error = activeLog->failWriteWith;
      return false;
    }
    return NativeOs().write(file, buffer, size, error);
  };
  calls.flush = [](OsHandle file, int* error) {
    activeLog->calls.push_back("flush");
    if (activeLog->failFlushWith != 0) {
      *error = activeLog->failFlushWith;
      return false;
    }
    return NativeOs().flush(file, error);
  };
  calls.close = [](OsHandle file) {
    activeLog->calls.push_back("close");
    NativeOs().close(file);
  };
  return calls;
}

TEST_F(TextFileTest, LargeFilesAreWrittenInChunksOfAboutAMegabyte) {
  // 10000 lines of 223 characters plus CR LF make 2,250,000 bytes, which forces several writes.
  // Each write may pass 1 MiB by at most 1024 bytes.
  const Lines lines(10000, String(223, u'7'));
  CallLog log;
  {
    ScopedOs scoped(LoggingOs(log));
    SaveLinesToFile(lines, dir_.Path("big.txt"));
  }
  EXPECT_GT(log.writeSizes.size(), 1u);
  for (size_t size : log.writeSizes) EXPECT_LE(size, (1u << 20) + 1024);
  std::string expected;
  for (size_t i = 0; i < lines.size(); ++i) expected += std::string(223, '7') + "\r\n";
  EXPECT_EQ(dir_.ReadBytes("big.txt"), expected);
}

TEST_F(TextFileTest, FlushToDiskFlushesBeforeClosing) {
  CallLog log;
  ScopedOs scoped(LoggingOs(log));
  // The third argument true adds a flush between the write and the close; without it there is
  // none.
  SaveLinesToFile({u"a"}, dir_.Path("a.txt"), true);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"write", "flush", "close"}));
  log.calls.clear();
  SaveLinesToFile({u"a"}, dir_.Path("a.txt"));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"write", "close"}));
}

TEST_F(TextFileTest, FailedWritesAndFlushesRaiseWriteErrors) {
  CallLog log;
  ScopedOs scoped(LoggingOs(log));
  // After a failed write, and later after a failed flush, the file must still be closed. The
  // message is Stream write error. followed by the OS text.
  log.failWriteWith = testsupport::kDiskFull;
  try {
    SaveLinesToFile({u"a"}, dir_.Path("a.txt"));
    FAIL() << "no error raised";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), u"Stream write error. " + OsText(testsupport::kDiskFull));
  }
  EXPECT_EQ(log.calls.back(), "close");

  // A fresh log clears the write failure, so only the flush fails.
  log = CallLog{};
  log.failFlushWith = testsupport::kIoError;
  try {
    SaveLinesToFile({u"a"}, dir_.Path("a.txt"), true);
    FAIL() << "no error raised";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), u"Stream write error. " + OsText(testsupport::kIoError));
  }
  EXPECT_EQ(log.calls.back(), "close");
}

TEST_F(TextFileTest, StringListLoadsAndSavesWholeFiles) {
  AnsiCodePage::SetSystem(1252);
  // The loaded file has a UTF-8 mark. Saved text is written in code page 1252 with CR LF and no
  // mark.
  dir_.WriteBytes("in.txt", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\nhiver\n");
  TStringList list;
  list.LoadFromFile(dir_.Path("in.txt"));
  EXPECT_EQ(list.Items(), (Lines{u"\u00E9t\u00E9", u"hiver"}));

  EXPECT_THROW(list.LoadFromFile(dir_.Path("missing.txt")), EFOpenError);
  EXPECT_EQ(list.Count(), 2);  // a failed load keeps the contents

  list.SaveToFile(dir_.Path("out.txt"));
  EXPECT_EQ(dir_.ReadBytes("out.txt"), "\xE9t\xE9\r\nhiver\r\n");
}

}  // namespace
}  // namespace rtl
