// The OS calls of POSIX systems. Paths are passed to the OS in UTF-8.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "OsBackend.h"
#include "posix/PosixCharsets.h"
#include "posix/PosixLocale.h"

namespace rtl {

namespace {

// Every path goes to the OS as UTF-8 bytes, whatever the locale.
std::string NativePath(const String& path) {
  return StringToUtf8(path);
}

// Retries when a signal interrupts open. O_CLOEXEC keeps the descriptor from passing into programs
// started later with exec. For new files the umask reduces 0666. The descriptor itself serves as
// the handle.
OsHandle OpenWithFlags(const String& path, int flags, int* error) {
  int fd;
  do {
    fd = ::open(NativePath(path).c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *error = errno;
    return kInvalidOsHandle;
  }
  return fd;
}

// open(2) accepts a folder for reading; refuse it here as a file open on Windows would.
OsHandle OpenRead(const String& path, int* error) {
  const OsHandle fd = OpenWithFlags(path, O_RDONLY, error);
  if (fd == kInvalidOsHandle) return fd;
  struct stat info;
  // When fstat fails, the descriptor is returned as it is; only a confirmed folder is refused.
  if (::fstat(static_cast<int>(fd), &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(static_cast<int>(fd));
    *error = EISDIR;
    return kInvalidOsHandle;
  }
  return fd;
}

OsHandle CreateWrite(const String& path, int* error) {
  // Truncates an existing file to zero length before writing.
  return OpenWithFlags(path, O_WRONLY | O_CREAT | O_TRUNC, error);
}

OsHandle OpenReadWrite(const String& path, int* error) {
  // Unlike CreateWrite, this creates the file when it is missing but keeps existing contents.
  return OpenWithFlags(path, O_RDWR | O_CREAT, error);
}

// Answers the count read, 0 at end of file, or -1 with error set. A short count is not an error.
int64_t Read(OsHandle file, void* buffer, size_t size, int* error) {
  ssize_t count;
  do {
    count = ::read(static_cast<int>(file), buffer, size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) *error = errno;
  return count;
}

bool Write(OsHandle file, const void* buffer, size_t size, int* error) {
  const char* next = static_cast<const char*>(buffer);
  // write may accept fewer bytes than asked, so the loop continues from where it stopped until all
  // bytes are written. An interrupted call is retried.
  while (size > 0) {
    const ssize_t written = ::write(static_cast<int>(file), next, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      *error = errno;
      return false;
    }
    next += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool Flush(OsHandle file, int* error) {
  // fsync returns only once the file's data and metadata have reached the device, not just the OS
  // cache.
  if (::fsync(static_cast<int>(file)) == 0) return true;
  *error = errno;
  return false;
}

// Answers -1 with error set when fstat fails.
int64_t Size(OsHandle file, int* error) {
  struct stat info;
  if (::fstat(static_cast<int>(file), &info) != 0) {
    *error = errno;
    return -1;
  }
  return info.st_size;
}

void Close(OsHandle file) {
  ::close(static_cast<int>(file));
}

PathKind KindOfPath(const String& path) {
  struct stat info;
  // stat follows symbolic links, so a link to a file reports File and a dangling link reports
  // None. StatPath below reports the link itself.
  if (::stat(NativePath(path).c_str(), &info) != 0) return PathKind::None;
  if (S_ISREG(info.st_mode)) return PathKind::File;
  if (S_ISDIR(info.st_mode)) return PathKind::Directory;
  return PathKind::Other;
}

bool Remove(const String& path, int* error) {
  // unlink removes files and links, not folders.
  if (::unlink(NativePath(path).c_str()) == 0) return true;
  *error = errno;
  return false;
}

bool Rename(const String& from, const String& to, int* error) {
  // rename replaces an existing target in one step and fails across file systems with EXDEV.
  if (::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0) return true;
  *error = errno;
  return false;
}

bool MakeDirectory(const String& path, int* error) {
  // The umask reduces 0777, and an existing folder fails with EEXIST.
  if (::mkdir(NativePath(path).c_str(), 0777) == 0) return true;
  *error = errno;
  return false;
}

// Takes an exclusive flock and waits for other holders. The lock covers the whole open file and is
// released by Unlock or when the descriptor is closed.
bool Lock(OsHandle file, int* error) {
  int result;
  do {
    result = ::flock(static_cast<int>(file), LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return true;
  *error = errno;
  return false;
}

void Unlock(OsHandle file) {
  ::flock(static_cast<int>(file), LOCK_UN);
}

// strerror_r comes in a GNU form (answers the text) and an XSI form (fills the buffer);
// these overloads accept either.
[[maybe_unused]] const char* ErrorText(const char* gnuResult, const char*) {
  // The return type of strerror_r in the C library decides which overload is chosen. The other one
  // goes unused, hence maybe_unused.
  return gnuResult;
}
[[maybe_unused]] const char* ErrorText(int xsiResult, const char* buffer) {
  return xsiResult == 0 ? buffer : "Unknown error";
}

String ErrorMessage(int error) {
  char buffer[256] = {};
  // The buffer starts zeroed, so it holds a terminated string even if strerror_r writes nothing.
  return Utf8ToString(ErrorText(::strerror_r(error, buffer, sizeof buffer), buffer));
}

String ExecutablePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    // readlink writes no terminating zero and silently cuts a longer target, so a result that
    // fills the buffer may be cut. The buffer then grows 4096, 8192 and so on until the length is
    // smaller. Where /proc/self/exe cannot be read, the answer is empty.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return String();
    if (static_cast<size_t>(length) < buffer.size()) {
      return Utf8ToString(std::string_view(buffer.data(), static_cast<size_t>(length)));
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool GetEnv(const char* name, String* value) {
  const char* text = std::getenv(name);
  // A variable that is set but empty answers true with an empty value.
  if (text == nullptr) return false;
  *value = Utf8ToString(text);
  return true;
}

String HomeDirectory() {
  String home;
  // HOME wins when it is set and not empty. Otherwise the password database entry of the real user
  // id is used.
  if (GetEnv("HOME", &home) && !home.empty()) return home;
  struct passwd entry;
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  // Any failure, including a 16384-byte buffer too small for the entry, leaves the home folder
  // unknown (empty).
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir) {
    return Utf8ToString(found->pw_dir);
  }
  return String();
}

// struct tm counts years from 1900 and months from 0, so tm_mon 0 is reported as month 1.
void LocalNow(int* year, int* month, int* day, int* hour, int* minute, int* second) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  *year = local.tm_year + 1900;
  *month = local.tm_mon + 1;
  *day = local.tm_mday;
  *hour = local.tm_hour;
  *minute = local.tm_min;
  *second = local.tm_sec;
}

int64_t ReadAt(OsHandle file, uint64_t offset, void* buffer, size_t size, int* error) {
  ssize_t count;
  do {
    // pread reads at the given offset without moving the descriptor's own position, so it can be
    // mixed with Read.
    count = ::pread(static_cast<int>(file), buffer, size, static_cast<off_t>(offset));
  } while (count < 0 && errno == EINTR);
  if (count < 0) *error = errno;
  return count;
}

bool HardLink(const String& existing, const String& to, int* error) {
  // Both names then refer to the same file; link fails when the name to already exists.
  if (::link(NativePath(existing).c_str(), NativePath(to).c_str()) == 0) return true;
  *error = errno;
  return false;
}

int NoAnsiCodePage() {
  return 0;
}

// POSIX has no conversion of Windows code pages of its own: the platform's tables serve.
bool NoDecodeCodePage(int, std::string_view, String*) {
  return false;
}

bool NoEncodeCodePage(int, StringView, std::string*) {
  return false;
}

void TellUser(const String& line) {
  const std::string text = StringToUtf8(line) + "\n";
  // Writes the whole line to standard error and retries after interruptions. Any other failure, or
  // a write of zero bytes, silently drops the rest.
  for (size_t written = 0; written < text.size();) {
    const ssize_t count = ::write(STDERR_FILENO, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    written += static_cast<size_t>(count);
  }
}

OsHandle CreateNew(const String& path, int* error) {
  // O_EXCL with O_NOFOLLOW fails with EEXIST when anything already exists at the path, a symbolic
  // link included, so a success always means a newly created file.
  return OpenWithFlags(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, error);
}

// O_NONBLOCK only keeps a FIFO from waiting for a writer; regular files ignore it.
OsHandle OpenNoFollow(const String& path, int* error) {
  // O_NOFOLLOW refuses a symbolic link as the last path component.
  return OpenWithFlags(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, error);
}

FileStatus StatusOf(const struct stat& info) {
  FileStatus status;
  if (S_ISREG(info.st_mode)) {
    status.kind = PathKind::File;
  } else if (S_ISDIR(info.st_mode)) {
    status.kind = PathKind::Directory;
  } else if (S_ISLNK(info.st_mode)) {
    status.kind = PathKind::Link;
  } else {
    status.kind = PathKind::Other;
  }
  status.volume = static_cast<uint64_t>(info.st_dev);
  status.node = static_cast<uint64_t>(info.st_ino);
  status.links = static_cast<uint32_t>(info.st_nlink);
  // Compares with the effective user id, the one the OS uses for access checks.
  status.ownedByUser = info.st_uid == ::geteuid();
  // Masking with 07777 keeps the rwx bits plus set-user-id, set-group-id and sticky, and drops the
  // file type bits.
  status.permissions = static_cast<uint32_t>(info.st_mode & 07777);
  status.group = static_cast<uint32_t>(info.st_gid);
  return status;
}

bool StatPath(const String& path, FileStatus* status, int* error) {
  struct stat info;
  // lstat reports a symbolic link itself as Link instead of following it.
  if (::lstat(NativePath(path).c_str(), &info) != 0) {
    *error = errno;
    return false;
  }
  *status = StatusOf(info);
  return true;
}

bool StatFile(OsHandle file, FileStatus* status, int* error) {
  struct stat info;
  if (::fstat(static_cast<int>(file), &info) != 0) {
    *error = errno;
    return false;
  }
  *status = StatusOf(info);
  return true;
}

LockAttempt TryLock(OsHandle file, int* error) {
  int result;
  do {
    result = ::flock(static_cast<int>(file), LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return LockAttempt::Locked;
  *error = errno;
  // EWOULDBLOCK means another holder has the lock; any other errno is a real failure.
  return errno == EWOULDBLOCK ? LockAttempt::Busy : LockAttempt::Failed;
}

// The group first: changing it may clear the set-group-id bit, which the mode then restores.
// Only the file's owner or a privileged user may choose the group; others keep the default.
bool AdoptPermissions(OsHandle file, const FileStatus& like, int* error) {
  const int fd = static_cast<int>(file);
  struct stat info;
  if (::fstat(fd, &info) == 0 && info.st_gid != static_cast<gid_t>(like.group)) {
    // A uid of -1 leaves the owner unchanged. The result is ignored, so a refused group change
    // keeps the default group.
    [[maybe_unused]] const int ignored =
        ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(like.group));
  }
  if (::fchmod(fd, static_cast<mode_t>(like.permissions & 07777)) == 0) return true;
  *error = errno;
  return false;
}

bool MayWrite(const String& path, int* error) {
  // AT_EACCESS checks with the effective ids, the ones an open for writing is judged by.
  if (::faccessat(AT_FDCWD, NativePath(path).c_str(), W_OK, AT_EACCESS) == 0) return true;
  *error = errno;
  return false;
}

// File systems that cannot flush a folder (EINVAL) keep their entries by their own means.
bool FlushFolder(const String& path, int* error) {
  // The folder is opened only to fsync it, which makes entries created or renamed in it durable.
  const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return false;
  }
  const bool flushed = ::fsync(fd) == 0 || errno == EINVAL;
  if (!flushed) *error = errno;
  ::close(fd);
  return flushed;
}

// After EINTR the descriptor is closed all the same (Linux), and nothing was lost.
bool CloseWritten(OsHandle file, int* error) {
  if (::close(static_cast<int>(file)) == 0 || errno == EINTR) return true;
  *error = errno;
  return false;
}

// Only the whole pages inside the block are advised. Large pages (MADV_HUGEPAGE) would take
// fewer faults still, but the kernel clears each one whole, and memory that was never touched
// before makes that slow: a process that reads one large file paid more than it saved.
void PrefaultPages(void* memory, size_t size) {
  constexpr uintptr_t kPage = 4096;
  const uintptr_t start = reinterpret_cast<uintptr_t>(memory);
  // Rounds the start up and the end down to 4096-byte pages. For example, start 0x1010 with size
  // 0x3000 gives first 0x2000 and end 0x4000, so 0x2000 bytes are advised.
  const uintptr_t first = (start + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (start + size) & ~(kPage - 1);
#ifdef MADV_POPULATE_WRITE
  // Kernels before 5.14 refuse the advice, which changes nothing.
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
}

// Entries are positional, so their order must match the fields of OsCalls exactly. Swapping two
// entries of the same type would still compile and would call the wrong function.
const OsCalls kPosixOsCalls = {
    "posix",
    OpenRead,
    CreateWrite,
    Read,
    Write,
    Flush,
    Size,
    Close,
    KindOfPath,
    Remove,
    Rename,
    MakeDirectory,
    Lock,
    Unlock,
    OpenReadWrite,
    ErrorMessage,
    ExecutablePath,
    GetEnv,
    HomeDirectory,
    posix::LocaleDecimalSeparator,
    posix::LocaleShortDateFormat,
    LocalNow,
    ReadAt,
    HardLink,
    NoAnsiCodePage,
    posix::OpenCharset,
    posix::ConvertCharset,
    posix::CloseCharset,
    NoDecodeCodePage,
    NoEncodeCodePage,
    TellUser,
    CreateNew,
    OpenNoFollow,
    StatPath,
    StatFile,
    TryLock,
    AdoptPermissions,
    MayWrite,
    FlushFolder,
    CloseWritten,
    PrefaultPages,
};

}  // namespace

// Every caller shares this one static table.
const OsCalls& BackendOsCalls() {
  return kPosixOsCalls;
}

}  // namespace rtl
