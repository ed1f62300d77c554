// The OS calls of POSIX systems. Paths are passed to the OS in UTF-8.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

std::string NativePath(const String& path) {
  return StringToUtf8(path);
}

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
  if (::fstat(static_cast<int>(fd), &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(static_cast<int>(fd));
    *error = EISDIR;
    return kInvalidOsHandle;
  }
  return fd;
}

OsHandle CreateWrite(const String& path, int* error) {
  return OpenWithFlags(path, O_WRONLY | O_CREAT | O_TRUNC, error);
}

OsHandle OpenReadWrite(const String& path, int* error) {
  return OpenWithFlags(path, O_RDWR | O_CREAT, error);
}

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
  if (::fsync(static_cast<int>(file)) == 0) return true;
  *error = errno;
  return false;
}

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
  if (::stat(NativePath(path).c_str(), &info) != 0) return PathKind::None;
  if (S_ISREG(info.st_mode)) return PathKind::File;
  if (S_ISDIR(info.st_mode)) return PathKind::Directory;
  return PathKind::Other;
}

bool Remove(const String& path, int* error) {
  if (::unlink(NativePath(path).c_str()) == 0) return true;
  *error = errno;
  return false;
}

bool Rename(const String& from, const String& to, int* error) {
  if (::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0) return true;
  *error = errno;
  return false;
}

bool MakeDirectory(const String& path, int* error) {
  if (::mkdir(NativePath(path).c_str(), 0777) == 0) return true;
  *error = errno;
  return false;
}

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
  return gnuResult;
}
[[maybe_unused]] const char* ErrorText(int xsiResult, const char* buffer) {
  return xsiResult == 0 ? buffer : "Unknown error";
}

String ErrorMessage(int error) {
  char buffer[256] = {};
  return Utf8ToString(ErrorText(::strerror_r(error, buffer, sizeof buffer), buffer));
}

String ExecutablePath() {
  std::vector<char> buffer(4096);
  for (;;) {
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
  if (text == nullptr) return false;
  *value = Utf8ToString(text);
  return true;
}

String HomeDirectory() {
  String home;
  if (GetEnv("HOME", &home) && !home.empty()) return home;
  struct passwd entry;
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir) {
    return Utf8ToString(found->pw_dir);
  }
  return String();
}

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
    count = ::pread(static_cast<int>(file), buffer, size, static_cast<off_t>(offset));
  } while (count < 0 && errno == EINTR);
  if (count < 0) *error = errno;
  return count;
}

bool HardLink(const String& existing, const String& to, int* error) {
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
  for (size_t written = 0; written < text.size();) {
    const ssize_t count = ::write(STDERR_FILENO, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    written += static_cast<size_t>(count);
  }
}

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
};

}  // namespace

const OsCalls& BackendOsCalls() {
  return kPosixOsCalls;
}

}  // namespace rtl
