/*
 * Tests harbel::SaveKeepingBackup and harbel::SaveReplacing, which write encoded lines to a
 * temporary file beside the target and move it into place, the first also keeping the previous
 * file under a backup name. Every OS call goes through an rtl::OsCalls table: a test copies
 * rtl::NativeOs(), swaps in one of the failing functions below, installs the copy with
 * rtl::ScopedOs for a block, and points g_failingPath at the one rename that should fail.
 * FailsWithoutHarm snapshots the folder before and after, so a failed save must throw
 * rtl::EInOutError with the expected message start and leave every name as it was. Further tests
 * cover leftovers, a second save in this process or a forked one, links, FIFOs, permissions, long
 * names, backup naming and the line encoder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "CodePage.h"
#include "Exception.h"
#include "OsCalls.h"
#include "Unit_Export_FileSave.h"
#include "platform/TempDir.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using harbel::TEncodedLines;
namespace fs = std::filesystem;

// Whatever the number is, the expected messages end in rtl::Os().errorMessage(kFailure), the text
// the OS gives for it.
constexpr int kFailure = 28;  // the error code the injected calls report

// The name on which an injected call fails; every other name gets the real call.
rtl::String g_failingPath;

// Only a rename out of g_failingPath fails; every other rename is real, so the steps before the
// chosen one go through; each test clears g_failingPath after its case.
bool FailingRename(const rtl::String& from, const rtl::String& to, int* error) {
  if (from != g_failingPath) return rtl::NativeOs().rename(from, to, error);
  *error = kFailure;
  return false;
}
// Stands in for a file system without hard links, so the save has to keep the backup by renaming.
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
rtl::LockAttempt FailingLock(rtl::OsHandle, int* error) {
  *error = kFailure;
  return rtl::LockAttempt::Failed;
}
bool FailingAdopt(rtl::OsHandle, const rtl::FileStatus&, int* error) {
  *error = kFailure;
  return false;
}
bool NotWritable(const rtl::String&, int* error) {
  *error = kFailure;
  return false;
}
bool FailingFolderFlush(const rtl::String&, int* error) {
  *error = kFailure;
  return false;
}

// Uses TEncodedLines' default construction; each line comes out followed by CRLF, as the expected
// contents show.
TEncodedLines Lines(std::initializer_list<const char16_t*> lines) {
  TEncodedLines encoded;
  for (const char16_t* line : lines) encoded.Add(line);
  return encoded;
}

// dir_ is declared before target_ and backup_, so the folder exists when their paths are built
// from it.
class SoundSaveTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir_;
  const rtl::String target_ = dir_.Path("export.txt");
  const rtl::String backup_ = dir_.Path("export (orig).txt");

  std::string Contents(const char* name) const { return dir_.ReadBytes(name); }
  bool Exists(const char* name) const { return fs::exists(dir_.NativePath(name)); }
  // Puts the path in double quotes followed by ". ", the form in which messages name a file before
  // the OS reason.
  std::string Quoted(const char* name) const {
    return "\"" + rtl::StringToUtf8(dir_.Path(name)) + "\". ";
  }
  static std::string FailureText() { return rtl::StringToUtf8(rtl::Os().errorMessage(kFailure)); }

  // Every name in the folder with what it is: a file's bytes, a folder, a link and its target.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> names;
    // Keyed by name in a std::map, so snapshots compare equal whatever order the directory lists
    // entries in.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_.Root())) {
      const std::string name = entry.path().filename().string();
      // symlink_status looks at the link itself, so a link is reported by its target path and
      // never read through.
      const fs::file_status status = entry.symlink_status();
      if (fs::is_symlink(status)) {
        names[name] = "link to " + fs::read_symlink(entry.path()).string();
      } else if (fs::is_regular_file(status)) {
        names[name] = Contents(name.c_str());
      } else {
        names[name] = fs::is_directory(status) ? "folder" : "other";
      }
    }
    return names;
  }

  // The save fails with a message that begins with `message` and leaves the folder as it was.
  void FailsWithoutHarm(const std::string& message, bool keepingBackup = true) {
    // Taken before the save, so the comparison below also catches leftover temporary files.
    const std::map<std::string, std::string> before = Snapshot();
    try {
      if (keepingBackup) {
        harbel::SaveKeepingBackup(Lines({u"new"}), target_, backup_);
      } else {
        harbel::SaveReplacing(Lines({u"new"}), target_);
      }
      // Reached only when the save returned without throwing.
      ADD_FAILURE() << "no error";
    } catch (const rtl::EInOutError& e) {
      // Only the first message.size() characters must match; the full message is printed when they
      // differ.
      EXPECT_EQ(std::string(e.what()).substr(0, message.size()), message) << e.what();
    }
    EXPECT_EQ(Snapshot(), before);
  }
};

// With no previous file there is nothing to keep, so no backup name appears.
TEST_F(SoundSaveTest, FirstSaveWritesTheFileAlone) {
  harbel::SaveKeepingBackup(Lines({u"one", u"two"}), target_, backup_);
  EXPECT_EQ(Snapshot(), (std::map<std::string, std::string>{{"export.txt", "one\r\ntwo\r\n"}}));
}

TEST_F(SoundSaveTest, PreviousFileBecomesTheBackupReplacingAnOlderOne) {
  // Runs once with real hard links and once without, and both files are rewritten each pass so the
  // second starts from the same state: previous becomes the backup and older is gone.
  for (bool hardLinks : {true, false}) {
    SCOPED_TRACE(hardLinks);
    rtl::OsCalls calls = rtl::NativeOs();
    if (!hardLinks) calls.hardLink = NoHardLinks;
    rtl::ScopedOs os(calls);
    dir_.WriteBytes("export.txt", "previous\r\n");
    dir_.WriteBytes("export (orig).txt", "older\r\n");
    harbel::SaveKeepingBackup(Lines({u"new"}), target_, backup_);
    EXPECT_EQ(Snapshot(), (std::map<std::string, std::string>{
                              {"export.txt", "new\r\n"}, {"export (orig).txt", "previous\r\n"}}));
  }
}

// Whatever step fails, and whatever is in the way, every file that was there before is still
// there byte for byte, nothing new is left, and the message names the file concerned.
TEST_F(SoundSaveTest, FailureAtAnyStepKeepsEveryFileThatWasThere) {
  // The fixed temporary name for export.txt, also created as a folder in one case below.
  const std::string temporary = Quoted("export.txt.~tmp");
  struct Case {
    const char* step;
    // Gets the target and backup so a case can point g_failingPath at either.
    void (*inject)(rtl::OsCalls&, const rtl::String& target, const rtl::String& backup);
    std::string message;  // the beginning of the message
  };
  // For the cases whose obstacle is something in the folder rather than a failing call.
  const auto none = [](rtl::OsCalls&, const rtl::String&, const rtl::String&) {};
  const Case cases[] = {
      {"create",
       [](rtl::OsCalls& c, const rtl::String&, const rtl::String&) { c.createNew = FailingCreate; },
       "Cannot create the temporary file " + temporary + FailureText()},
      {"lock",
       [](rtl::OsCalls& c, const rtl::String&, const rtl::String&) { c.tryLock = FailingLock; },
       "Cannot lock the temporary file " + temporary + FailureText()},
      {"permissions",
       [](rtl::OsCalls& c, const rtl::String&, const rtl::String&) {
         c.adoptPermissions = FailingAdopt;
       },
       "Cannot write the temporary file " + temporary + FailureText()},
      {"write",
       [](rtl::OsCalls& c, const rtl::String&, const rtl::String&) { c.write = FailingWrite; },
       "Cannot write the temporary file " + temporary + FailureText()},
      {"flush",
       [](rtl::OsCalls& c, const rtl::String&, const rtl::String&) { c.flush = FailingFlush; },
       "Cannot write the temporary file " + temporary + FailureText()},
      {"target not writable",
       [](rtl::OsCalls& c, const rtl::String&, const rtl::String&) { c.mayWrite = NotWritable; },
       "Cannot replace file " + Quoted("export.txt") + FailureText()},
      {"set the old backup aside",
       [](rtl::OsCalls& c, const rtl::String&, const rtl::String& b) {
         // Without hard links and with the backup's own rename failing, the older backup cannot be
         // moved aside.
         c.hardLink = NoHardLinks;
         c.rename = FailingRename;
         g_failingPath = b;
       },
       "Cannot set the old backup file aside " + Quoted("export (orig).txt") + FailureText()},
      {"keep backup",
       [](rtl::OsCalls& c, const rtl::String& t, const rtl::String&) {
         // Renames out of the target fail, so the previous file cannot take the backup name.
         c.hardLink = NoHardLinks;
         c.rename = FailingRename;
         g_failingPath = t;
       },
       "Cannot keep the previous file under its backup name " + Quoted("export (orig).txt") +
           FailureText()},
      {"keep backup through a hard link",
       [](rtl::OsCalls& c, const rtl::String& t, const rtl::String&) {
         // Hard links stay on; the rename that fails is the one out of the name SaveFileName gives
         // for u"bak".
         c.rename = FailingRename;
         g_failingPath = harbel::SaveFileName(t, u"bak");
       },
       "Cannot keep the previous file under its backup name " + Quoted("export (orig).txt") +
           FailureText()},
      {"move into place",
       [](rtl::OsCalls& c, const rtl::String& t, const rtl::String&) {
         // The rename out of the temporary name fails, with hard links on here and off in the next
         // case.
         c.rename = FailingRename;
         g_failingPath = harbel::TemporaryFileName(t);
       },
       "Cannot move the new file to its name " + Quoted("export.txt") + FailureText()},
      {"move into place without hard links",
       [](rtl::OsCalls& c, const rtl::String& t, const rtl::String&) {
         c.hardLink = NoHardLinks;
         c.rename = FailingRename;
         g_failingPath = harbel::TemporaryFileName(t);
       },
       "Cannot move the new file to its name " + Quoted("export.txt") + FailureText()},
#ifndef _WIN32
      // Windows puts the rename on disk by itself: nothing fails after it.
      {"flush the folder",
       [](rtl::OsCalls& c, const rtl::String&, const rtl::String&) {
         // Fails after the new file is in place; the message check covers only its first words.
         c.flushFolder = FailingFolderFlush;
       },
       "Cannot write the folder's entries to disk"},
#endif
      {"target is a folder", none,
       "Cannot replace file " + Quoted("export.txt") +
           "It is a folder, a link or a device, not a file"},
      {"backup name is a folder", none,
       "Cannot keep the previous file under its backup name " + Quoted("export (orig).txt") +
           "It is a folder, a link or a device, not a file"},
      {"temporary name is a folder", none,
       "Cannot create the temporary file " + temporary +
           "Something is in its place that no earlier export left behind"},
  };
  // Runs every case both with and without a previous export.txt.
  for (const bool previousExists : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.step) + (previousExists ? "" : ", no previous file"));
      // Empties and recreates the folder so each case starts from the same files.
      fs::remove_all(dir_.Root());
      fs::create_directory(dir_.Root());
      if (previousExists) dir_.WriteBytes("export.txt", "previous\r\n");
      dir_.WriteBytes("export (orig).txt", "older\r\n");
      const std::string step = c.step;
      if (step == "target is a folder") {
        fs::remove(dir_.NativePath("export.txt"));
        fs::create_directory(dir_.NativePath("export.txt"));
      } else if (step == "backup name is a folder") {
        fs::remove(dir_.NativePath("export (orig).txt"));
        fs::create_directory(dir_.NativePath("export (orig).txt"));
      } else if (step == "temporary name is a folder") {
        fs::create_directory(dir_.NativePath("export.txt.~tmp"));
      } else if (!previousExists && (step.find("backup") != std::string::npos ||
                                     step == "target not writable" || step == "permissions")) {
        // The test treats these steps as reached only when a previous file exists, so they are
        // skipped without one.
        continue;  // steps of an existing previous file
      }
      rtl::OsCalls calls = rtl::NativeOs();
      // Swaps entries in a copy of the native table; the process table changes only inside the
      // ScopedOs block below.
      c.inject(calls, target_, backup_);
      {
        rtl::ScopedOs os(calls);
        FailsWithoutHarm(c.message);
      }
      // Cleared after the ScopedOs block ends, so the next case's FailingRename passes every
      // rename through.
      g_failingPath.clear();
    }
  }
}

// Saving into an output folder replaces the file there without a backup, with the same care.
TEST_F(SoundSaveTest, ReplacingSaveKeepsNoBackupAndFailsWithoutHarm) {
  dir_.WriteBytes("export.txt", "previous\r\n");
  // A replacing save leaves only the new file, with no backup name.
  harbel::SaveReplacing(Lines({u"new"}), target_);
  EXPECT_EQ(Snapshot(), (std::map<std::string, std::string>{{"export.txt", "new\r\n"}}));

  std::vector<const char*> steps = {"write", "move into place"};
#ifndef _WIN32
  steps.push_back("flush the folder");
#endif
  for (const char* step : steps) {
    SCOPED_TRACE(step);
    rtl::OsCalls calls = rtl::NativeOs();
    // Compared as std::string because step is a const char* and == on it would compare pointers.
    if (step == std::string("write")) calls.write = FailingWrite;
    if (step == std::string("flush the folder")) calls.flushFolder = FailingFolderFlush;
    if (step == std::string("move into place")) {
      calls.rename = FailingRename;
      g_failingPath = harbel::TemporaryFileName(target_);
    }
    rtl::ScopedOs os(calls);
    // Checks only the "Cannot " prefix, with keepingBackup false to run SaveReplacing.
    FailsWithoutHarm("Cannot ", false);
    g_failingPath.clear();
  }
}

// Leftovers of a save that was killed (no lock held on them) are replaced or removed.
TEST_F(SoundSaveTest, LeftoversOfAKilledSaveAreReplaced) {
  dir_.WriteBytes("export.txt", "previous\r\n");
  // None of these leftovers is locked, as they would be after a killed save.
  dir_.WriteBytes("export.txt.~tmp", "half a file");
  dir_.WriteBytes("export.txt.~old", "an old backup set aside");
  dir_.WriteBytes("export.txt.~bak", "previous\r\n");
  harbel::SaveKeepingBackup(Lines({u"new"}), target_, backup_);
  // The temporary file and both set-aside names are gone; only the new file and its backup remain.
  EXPECT_EQ(Snapshot(), (std::map<std::string, std::string>{
                            {"export.txt", "new\r\n"}, {"export (orig).txt", "previous\r\n"}}));
}

// While one save of a file goes on, another one of the same file fails at once and changes
// nothing; saves of other files go on.
TEST_F(SoundSaveTest, SecondSaveOfTheSameFileIsRefused) {
  dir_.WriteBytes("export.txt", "previous\r\n");
  // A live TTemporaryFile for the same target stands for a save still in progress.
  harbel::TTemporaryFile running(target_);
  FailsWithoutHarm("Cannot save \"" + rtl::StringToUtf8(target_) +
                   "\". It is being written by another export");
  // Another target is not held up by the temporary file for export.txt.
  harbel::SaveKeepingBackup(Lines({u"other"}), dir_.Path("other.txt"),
                            dir_.Path("other (orig).txt"));
  EXPECT_EQ(Contents("other.txt"), "other\r\n");
}

// A name of any legal length gets a temporary name that the file system takes.
TEST_F(SoundSaveTest, LongFileNameGetsAShortTemporaryName) {
  // A 244-character name; its backup name below is 240 + 11 = 251 characters.
  const std::string longName = std::string(240, 'n') + ".txt";
  const rtl::String target = dir_.Path(longName);
  const rtl::String temporary = harbel::TemporaryFileName(target);
  // The temporary name adds fewer than 64 characters to the folder path, far shorter than the
  // 244-character target name.
  EXPECT_LT(temporary.size() - dir_.Path().size(), 64u);
  // Names differing only in extension must get different temporary names, or their saves would
  // share one.
  EXPECT_NE(harbel::TemporaryFileName(dir_.Path(std::string(240, 'n') + ".csv")), temporary);
  harbel::SaveKeepingBackup(Lines({u"new"}), target, harbel::BackupFileName(target));
  // The second save makes the first file's contents the backup, so both long names must work.
  harbel::SaveKeepingBackup(Lines({u"newer"}), target, harbel::BackupFileName(target));
  EXPECT_EQ(Contents(longName.c_str()), "newer\r\n");
  EXPECT_EQ(Contents((std::string(240, 'n') + " (orig).txt").c_str()), "new\r\n");
}

#ifndef _WIN32

// Links and FIFOs are never followed, opened for writing or removed.
TEST_F(SoundSaveTest, LinksAndFifosInTheWayAreLeftAlone) {
  struct Case {
    const char* name;
    bool fifo;
    std::string message;
  };
  const std::string inTheWay = "Something is in its place that no earlier export left behind";
  const Case cases[] = {
      {"export.txt.~tmp", false,
       "Cannot create the temporary file " + Quoted("export.txt.~tmp") + inTheWay},
      {"export.txt.~tmp", true,
       "Cannot create the temporary file " + Quoted("export.txt.~tmp") + inTheWay},
      {"export.txt.~old", false,
       "Cannot create the temporary file " + Quoted("export.txt.~old") + inTheWay},
      {"export (orig).txt", false,
       "Cannot keep the previous file under its backup name " + Quoted("export (orig).txt") +
           "It is a folder, a link or a device, not a file"},
      {"export.txt", false,
       "Cannot replace file " + Quoted("export.txt") +
           "It is a folder, a link or a device, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.fifo ? " FIFO" : " link"));
    fs::remove_all(dir_.Root());
    fs::create_directory(dir_.Root());
    // A file the links point at; the snapshot proves its bytes never change.
    dir_.WriteBytes("victim.txt", "customer data\r\n");
    // Written unless the case puts a link under export.txt itself.
    if (std::string(c.name) != "export.txt") dir_.WriteBytes("export.txt", "previous\r\n");
    if (c.fifo) {
      // Opening a FIFO for writing blocks until a reader comes, so the save must never open it.
      ASSERT_EQ(::mkfifo(dir_.NativePath(c.name).c_str(), 0600), 0);
    } else {
      fs::create_symlink(dir_.NativePath("victim.txt"), dir_.NativePath(c.name));
    }
    FailsWithoutHarm(c.message);
  }
}

// The new file gets the previous file's permission bits, whatever the process's umask says.
TEST_F(SoundSaveTest, NewFileKeepsThePreviousFilesPermissions) {
  // Worked case: with a common umask of 022, a plain new file gets 0644, none of these modes.
  for (const mode_t mode : {0600, 0640, 0664}) {
    dir_.WriteBytes("export.txt", "previous\r\n");
    ::chmod(dir_.NativePath("export.txt").c_str(), mode);
    harbel::SaveKeepingBackup(Lines({u"new"}), target_, backup_);
    struct stat info;
    ASSERT_EQ(::stat(dir_.NativePath("export.txt").c_str(), &info), 0);
    // Masks off the file type bits, leaving permission, setuid, setgid and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, mode);
    ASSERT_EQ(::stat(dir_.NativePath("export (orig).txt").c_str(), &info), 0);
    // The backup is the previous file, so it keeps the mode too.
    EXPECT_EQ(info.st_mode & 07777, mode);
  }
}

// Two processes save the same file at once: one of them fails with the message and changes
// nothing, the other one's file is complete and the backup whole.
TEST_F(SoundSaveTest, TwoProcessesSavingTheSameFileAtOnce) {
  dir_.WriteBytes("export.txt", "previous\r\n");
  // The child writes to `writing` once its save reaches the write step; the parent writes to
  // `release` to let it finish.
  int writing[2], release[2];
  ASSERT_EQ(::pipe(writing), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // Holds its save open in the middle of writing until the parent lets it go on.
    static int signal[2], resume[2];
    signal[1] = writing[1];
    resume[0] = release[0];
    rtl::OsCalls calls = rtl::NativeOs();
    calls.write = [](rtl::OsHandle file, const void* data, size_t size, int* error) {
      char byte = 1;
      // Exits with 3 if either pipe fails; _exit leaves the test framework's exit handling out of
      // the child.
      if (::write(signal[1], &byte, 1) != 1 || ::read(resume[0], &byte, 1) != 1) ::_exit(3);
      return rtl::NativeOs().write(file, data, size, error);
    };
    // Set without a scope, since the child always ends in _exit.
    rtl::SetOs(calls);
    try {
      harbel::SaveKeepingBackup(Lines({u"child"}), target_, backup_);
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  char byte = 0;
  // Returns only once the child is in the middle of writing its temporary file.
  ASSERT_EQ(::read(writing[0], &byte, 1), 1);
  FailsWithoutHarm("Cannot save \"" + rtl::StringToUtf8(target_) +
                   "\". It is being written by another export");
  // Lets the child go on only after the refused save has been checked.
  ASSERT_EQ(::write(release[1], &byte, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Exit code 0 means the child's save finished without an exception.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The child's file is whole and the backup holds the previous file, so the refused save changed
  // neither.
  EXPECT_EQ(Snapshot(), (std::map<std::string, std::string>{
                            {"export.txt", "child\r\n"}, {"export (orig).txt", "previous\r\n"}}));
  for (int fd : {writing[0], writing[1], release[0], release[1]}) ::close(fd);
}

#endif

TEST(BackupFileNameTest, OrigGoesBeforeTheExtensionOfTheLastComponent) {
  const std::pair<rtl::String, rtl::String> cases[] = {
      {u"D:\\Billing\\export.txt", u"D:\\Billing\\export (orig).txt"},
      {u"D:\\Billing\\export", u"D:\\Billing\\export (orig)"},
      {u"/data/billing.d/export", u"/data/billing.d/export (orig)"},
      {u"/data/archive.tar.gz", u"/data/archive.tar (orig).gz"},
  };
  // Worked case: in archive.tar.gz only the last extension .gz follows " (orig)", and dots in
  // folder names such as billing.d are ignored.
  for (const auto& [name, backup] : cases) EXPECT_EQ(harbel::BackupFileName(name), backup);
}

}  // namespace

namespace {

// Lines are encoded piece by piece; characters outside ASCII may sit anywhere in a piece.
TEST(EncodedLinesTest, BytesAreTheCodePagesWhereverTheCharactersStand) {
  const rtl::AnsiCodePage& windows1252 = *rtl::AnsiCodePage::Get(1252);
  std::u16string line(40, u'a');
  // é at both ends and on either side of characters 16 and 32.
  for (size_t at : {0u, 15u, 16u, 33u, 39u}) line[at] = u'é';
  // U+0436 is outside windows-1252 and must come out as '?', checked at byte 20 below.
  line[20] = u'\u0436';  // not in the code page: '?'
  const std::u16string lines[] = {
      line, u"", u"short ü", std::u16string(16, u'x'), u"pair \U0001F600 é", u"lone \xD800 é"};

  harbel::TEncodedLines encoded(windows1252);
  std::string expected;
  for (const std::u16string& l : lines) {
    encoded.Add(l);
    expected += windows1252.Encode(l) + "\r\n";
  }
  std::string bytes;
  // Joins every block in order, so a character split across pieces would show up as a byte
  // mismatch.
  for (const std::string_view block : encoded.Blocks()) bytes += block;
  EXPECT_EQ(bytes, expected);
  // Every character of the first line is one byte in this code page, so byte 20 is character 20.
  EXPECT_EQ(bytes[20], '?');
  EXPECT_EQ(encoded.Count(), 6u);
  // ByteSize counts the CRLF of every line, as expected does.
  EXPECT_EQ(encoded.ByteSize(), expected.size());
}

}  // namespace
