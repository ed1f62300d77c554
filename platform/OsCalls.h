// The OS calls of the platform layer, gathered in one table per backend (posix/, win32/).
// Everything above this table is portable; tests replace single entries to inject failures
// (disk full, access denied, a rename that fails) and restore the table afterwards.
//
// Paths are the library's UTF-16 strings; a backend converts them for its OS. Calls that can
// fail return false (or an invalid handle) and store the OS error code in *error; the table's
// errorMessage turns such a code into the system's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "CallTable.h"
#include "String.h"

namespace rtl {

using OsHandle = intptr_t;
inline constexpr OsHandle kInvalidOsHandle = -1;

// Link: a symbolic link or another reparse point, only where a call does not follow it.
enum class PathKind { None, File, Directory, Other, Link };

// What is at a name, a link not followed, or what an open file is.
struct FileStatus {
  PathKind kind = PathKind::None;
  uint64_t volume = 0;  // with node, the file's identity: two names of one file have the same
  uint64_t node = 0;
  uint32_t links = 0;        // the number of names the file has
  bool ownedByUser = false;  // it belongs to the user this process runs as (always under Windows)
  uint32_t permissions = 0;  // POSIX permission bits; 0 under Windows, where the folder decides
  uint32_t group = 0;        // POSIX group id
};

enum class LockAttempt { Locked, Busy, Failed };

enum class CharsetResult { Converted, Incomplete, Invalid };

struct OsCalls {
  const char* name;  // "posix", "win32"

  // Files. openRead: existing file, read only. createWrite: create or truncate, write only.
  OsHandle (*openRead)(const String& path, int* error);
  OsHandle (*createWrite)(const String& path, int* error);
  // Reads up to size bytes; answers the count (0 at the end) or -1 on failure.
  int64_t (*read)(OsHandle file, void* buffer, size_t size, int* error);
  bool (*write)(OsHandle file, const void* buffer, size_t size, int* error);
  bool (*flush)(OsHandle file, int* error);  // to stable storage (fsync / FlushFileBuffers)
  int64_t (*size)(OsHandle file, int* error);
  void (*close)(OsHandle file);

  // Names. rename replaces an existing file at `to` atomically where the OS allows it.
  PathKind (*pathKind)(const String& path);
  bool (*remove)(const String& path, int* error);
  bool (*rename)(const String& from, const String& to, int* error);
  bool (*makeDirectory)(const String& path, int* error);  // one level

  // Advisory whole-file lock, held until unlock/close (used for the settings hive).
  bool (*lock)(OsHandle file, int* error);
  void (*unlock)(OsHandle file);
  OsHandle (*openReadWrite)(const String& path, int* error);  // create when missing

  String (*errorMessage)(int error);
  // Full file name of the process's executable.
  String (*executablePath)();
  // Environment variable, false when unset.
  bool (*getEnv)(const char* name, String* value);
  // The user's home folder (POSIX) or profile folder; empty when unknown.
  String (*homeDirectory)();

  // Locale: the current user's decimal separator, and short date order/separator as a
  // platform pattern such as "M/d/yyyy" (POSIX: from LC_NUMERIC and LC_TIME).
  char16_t (*localeDecimalSeparator)();
  String (*localeShortDateFormat)();

  // Current local date and time as year, month, day, hour, minute, second.
  void (*localNow)(int* year, int* month, int* day, int* hour, int* minute, int* second);

  // Reads up to size bytes at offset, leaving the file position alone; answers as read does.
  int64_t (*readAt)(OsHandle file, uint64_t offset, void* buffer, size_t size, int* error);

  // Gives the existing file a second name (a hard link); fails when `to` exists or the file
  // system has no hard links.
  bool (*hardLink)(const String& existing, const String& to, int* error);

  // The system's ANSI code page (Windows: GetACP); 0 where the OS has none, so that the
  // platform's own setting decides (POSIX).
  int (*ansiCodePage)();

  // The C library's character set conversion (POSIX: iconv), from which the platform builds its
  // tables of the double-byte code pages; none under Windows, whose own conversion serves.
  // openCharset answers kInvalidOsHandle when there is no converter between `charset` and
  // UTF-16LE in the direction that toUtf16 gives.
  OsHandle (*openCharset)(const char* charset, bool toUtf16, int* error);
  // Converts `in` as a whole, appending to *out: Converted, Incomplete (`in` ends inside a
  // character) or Invalid (a sequence the character set does not define).
  CharsetResult (*convertCharset)(OsHandle converter, std::string_view in, std::string* out);
  void (*closeCharset)(OsHandle converter);

  // The OS's own conversion between a code page and UTF-16, appending to *out (Windows:
  // MultiByteToWideChar, and WideCharToMultiByte with '?' for what the code page cannot hold and
  // no similar character in its place); false where the OS has none (POSIX).
  bool (*decodeCodePage)(int codePage, std::string_view bytes, String* out);
  bool (*encodeCodePage)(int codePage, StringView text, std::string* out);

  // Tells the person running the program something that does not stop the work: one line on
  // the process's standard error (Windows: the debugger's output when there is none).
  void (*tellUser)(const String& line);

  // Saving a file under a temporary name beside its target without clobbering anything.
  // createNew: a new file for reading and writing; fails when anything is at the name, a link
  // included, which is never followed. Others may open the file, and it may be renamed while open.
  OsHandle (*createNew)(const String& path, int* error);
  // An existing file for reading, without following a link at the name and without waiting for
  // the other end of a FIFO.
  OsHandle (*openNoFollow)(const String& path, int* error);
  // What is at the name, a link not followed; false when nothing is there or it cannot be told.
  bool (*statPath)(const String& path, FileStatus* status, int* error);
  bool (*statFile)(OsHandle file, FileStatus* status, int* error);
  // The advisory whole-file lock of `lock` without waiting: Busy while another open of the file
  // holds it. Closing the handle releases it, as does the end of the process.
  LockAttempt (*tryLock)(OsHandle file, int* error);
  // Gives the file the permission bits of `like` and, where the user may set it, its group.
  bool (*adoptPermissions)(OsHandle file, const FileStatus& like, int* error);
  // Whether this user may write the existing file; the platform's access-denied error if not.
  bool (*mayWrite)(const String& path, int* error);
  // Puts the folder's entries (a rename inside it) on stable storage where the OS needs a
  // request for that.
  bool (*flushFolder)(const String& path, int* error);
  // Closes a file that was written; false when the OS reports that the close failed.
  bool (*closeWritten)(OsHandle file, int* error);

  // Asks the OS to make a large block of memory, not touched yet, ready for writing in one
  // call, rather than with a page fault for every page as it is filled. Only advice: nothing
  // fails, and the block's contents stay as they are.
  void (*prefaultPages)(void* memory, size_t size);
};

// The active table (the backend of this OS unless a test replaced it).
const OsCalls& Os();
// The backend's own table, never replaced.
const OsCalls& NativeOs();
// Replaces the active table; answers the previous one.
OsCalls SetOs(const OsCalls& calls);

// Restores the previous table when it goes out of scope (tests).
using ScopedOs = ScopedCalls<OsCalls, SetOs>;

}  // namespace rtl
