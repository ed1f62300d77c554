#include <gtest/gtest.h>

#include <filesystem>

#include "CodePage.h"
#include "Exception.h"
#include "OsCalls.h"
#include "Unit_Export_FileSave.h"
#include "platform/TempDir.h"

namespace {

using harbel::TEncodedLines;

constexpr int kFailure = 28;  // the error code the injected calls report

// One path on which the injected calls fail; every other path gets the real call.
rtl::String g_failingPath;

bool FailingRemove(const rtl::String& path, int* error) {
  if (path != g_failingPath) return rtl::NativeOs().remove(path, error);
  *error = kFailure;
  return false;
}
bool FailingRename(const rtl::String& from, const rtl::String& to, int* error) {
  if (from != g_failingPath) return rtl::NativeOs().rename(from, to, error);
  *error = kFailure;
  return false;
}
bool NoHardLinks(const rtl::String&, const rtl::String&, int* error) {
  *error = kFailure;
  return false;
}
rtl::OsHandle FailingCreate(const rtl::String&, int* error) {
  *error = kFailure;
  return rtl::kInvalidOsHandle;
}
bool FailingWrite(rtl::OsHandle, const void*, size_t, int* error) {
  *error = kFailure;
  return false;
}
bool FailingFlush(rtl::OsHandle, int* error) {
  *error = kFailure;
  return false;
}

class SoundSaveTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir_;
  const rtl::String target_ = dir_.Path("export.txt");
  const rtl::String backup_ = dir_.Path("export (orig).txt");

  static TEncodedLines Lines(std::initializer_list<const char16_t*> lines) {
    TEncodedLines encoded;
    for (const char16_t* line : lines) encoded.Add(line);
    return encoded;
  }

  std::string Contents(const char* name) const { return dir_.ReadBytes(name); }
  bool Exists(const char* name) const { return std::filesystem::exists(dir_.NativePath(name)); }
  size_t FileCount() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_.Root()),
                                             std::filesystem::directory_iterator()));
  }
  static std::string FailureText() { return rtl::StringToUtf8(rtl::Os().errorMessage(kFailure)); }
};

TEST_F(SoundSaveTest, FirstSaveWritesTheFileAlone) {
  harbel::SaveKeepingBackup(Lines({u"one", u"two"}), target_, backup_);
  EXPECT_EQ(Contents("export.txt"), "one\r\ntwo\r\n");
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(SoundSaveTest, PreviousFileBecomesTheBackupReplacingAnOlderOne) {
  dir_.WriteBytes("export.txt", "previous\r\n");
  dir_.WriteBytes("export (orig).txt", "older\r\n");
  harbel::SaveKeepingBackup(Lines({u"new"}), target_, backup_);
  EXPECT_EQ(Contents("export.txt"), "new\r\n");
  EXPECT_EQ(Contents("export (orig).txt"), "previous\r\n");
  EXPECT_EQ(FileCount(), 2u);
}

TEST_F(SoundSaveTest, FileSystemWithoutHardLinksStillGetsTheBackup) {
  rtl::OsCalls calls = rtl::NativeOs();
  calls.hardLink = NoHardLinks;
  rtl::ScopedOs os(calls);
  dir_.WriteBytes("export.txt", "previous\r\n");
  harbel::SaveKeepingBackup(Lines({u"new"}), target_, backup_);
  EXPECT_EQ(Contents("export.txt"), "new\r\n");
  EXPECT_EQ(Contents("export (orig).txt"), "previous\r\n");
}

// Whatever step fails, the previous file stays complete under its name, the temporary file is
// gone, and the message names the file concerned.
TEST_F(SoundSaveTest, FailureAtAnyStepKeepsThePreviousFile) {
  struct Case {
    const char* step;
    void (*inject)(rtl::OsCalls&, const rtl::String& target, const rtl::String& backup);
    std::string message;  // before the system's text
    bool olderBackupKept;
  };
  const std::string target = rtl::StringToUtf8(target_);
  const std::string backup = rtl::StringToUtf8(backup_);
  const Case cases[] = {
      {"create",
       [](rtl::OsCalls& c, const rtl::String&, const rtl::String&) {
         c.createWrite = FailingCreate;
       },
       "Cannot create file \"" + target + "\". ", true},
      {"write",
       [](rtl::OsCalls& c, const rtl::String&, const rtl::String&) { c.write = FailingWrite; },
       "Cannot write file \"" + target + "\". ", true},
      {"flush",
       [](rtl::OsCalls& c, const rtl::String&, const rtl::String&) { c.flush = FailingFlush; },
       "Cannot write file \"" + target + "\". ", true},
      {"delete old backup",
       [](rtl::OsCalls& c, const rtl::String&, const rtl::String& b) {
         c.remove = FailingRemove;
         g_failingPath = b;
       },
       "Cannot delete the old backup file \"" + backup + "\". ", true},
      {"keep backup",
       [](rtl::OsCalls& c, const rtl::String& t, const rtl::String&) {
         c.hardLink = NoHardLinks;
         c.rename = FailingRename;
         g_failingPath = t;
       },
       "Cannot keep the previous file under its backup name \"" + backup + "\". ", false},
      {"move into place",
       [](rtl::OsCalls& c, const rtl::String& t, const rtl::String&) {
         c.rename = FailingRename;
         g_failingPath = harbel::TemporaryFileName(t);
       },
       "Cannot move the new file to its name \"" + target + "\". ", false},
      {"move into place without hard links",
       [](rtl::OsCalls& c, const rtl::String& t, const rtl::String&) {
         c.hardLink = NoHardLinks;
         c.rename = FailingRename;
         g_failingPath = harbel::TemporaryFileName(t);
       },
       "Cannot move the new file to its name \"" + target + "\". ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    std::filesystem::remove(dir_.NativePath("export (orig).txt"));
    dir_.WriteBytes("export.txt", "previous\r\n");
    dir_.WriteBytes("export (orig).txt", "older\r\n");
    rtl::OsCalls calls = rtl::NativeOs();
    c.inject(calls, target_, backup_);
    {
      rtl::ScopedOs os(calls);
      try {
        harbel::SaveKeepingBackup(Lines({u"new"}), target_, backup_);
        ADD_FAILURE() << "no error";
      } catch (const rtl::EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), c.message + FailureText());
      }
    }
    EXPECT_EQ(Contents("export.txt"), "previous\r\n");
    EXPECT_FALSE(Exists("export.txt.~tmp"));
    if (c.olderBackupKept) {
      EXPECT_EQ(Contents("export (orig).txt"), "older\r\n");
    } else {
      EXPECT_FALSE(Exists("export (orig).txt"));
    }
    g_failingPath.clear();
  }
}

TEST_F(SoundSaveTest, ReplacingSaveKeepsNoBackupAndFailsWithoutHarm) {
  dir_.WriteBytes("export.txt", "previous\r\n");
  harbel::SaveReplacing(Lines({u"new"}), target_);
  EXPECT_EQ(Contents("export.txt"), "new\r\n");
  EXPECT_EQ(FileCount(), 1u);

  rtl::OsCalls calls = rtl::NativeOs();
  calls.write = FailingWrite;
  {
    rtl::ScopedOs os(calls);
    EXPECT_THROW(harbel::SaveReplacing(Lines({u"newer"}), target_), rtl::EInOutError);
  }
  EXPECT_EQ(Contents("export.txt"), "new\r\n");
  EXPECT_EQ(FileCount(), 1u);
}

TEST(BackupFileNameTest, OrigGoesBeforeTheExtensionOfTheLastComponent) {
  const std::pair<rtl::String, rtl::String> cases[] = {
      {u"D:\\Billing\\export.txt", u"D:\\Billing\\export (orig).txt"},
      {u"D:\\Billing\\export", u"D:\\Billing\\export (orig)"},
      {u"/data/billing.d/export", u"/data/billing.d/export (orig)"},
      {u"/data/archive.tar.gz", u"/data/archive.tar (orig).gz"},
  };
  for (const auto& [name, backup] : cases) EXPECT_EQ(harbel::BackupFileName(name), backup);
}

}  // namespace

namespace {

// Lines are encoded piece by piece; characters outside ASCII may sit anywhere in a piece.
TEST(EncodedLinesTest, BytesAreTheCodePagesWhereverTheCharactersStand) {
  const rtl::AnsiCodePage& windows1252 = *rtl::AnsiCodePage::Get(1252);
  std::u16string line(40, u'a');
  for (size_t at : {0u, 15u, 16u, 33u, 39u}) line[at] = u'é';
  line[20] = u'\u0436';  // not in the code page: '?'
  const std::u16string lines[] = {line, u"", u"short ü", std::u16string(16, u'x')};

  harbel::TEncodedLines encoded(windows1252);
  std::string expected;
  for (const std::u16string& l : lines) {
    encoded.Add(l);
    expected += windows1252.Encode(l) + "\r\n";
  }
  std::string bytes;
  for (const std::string_view block : encoded.Blocks()) bytes += block;
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes[20], '?');
  EXPECT_EQ(encoded.Count(), 4u);
  EXPECT_EQ(encoded.ByteSize(), expected.size());
}

}  // namespace
