// The OS calls of Windows, through the Win32 file API with wide (UTF-16) paths.
#include <algorithm>
#include <vector>

#include "OsBackend.h"
#include "win32/Win32.h"
#include "win32/Win32CodePages.h"
#include "win32/Win32Locale.h"

namespace rtl {

namespace {

using win32::FromWide;
using win32::Wide;

// ReadFile and WriteFile move at most a DWORD of bytes per call.
constexpr size_t kMaxTransfer = 1u << 30;

// OsHandle carries the HANDLE's bits; Open makes the reverse cast.
HANDLE AsHandle(OsHandle file) {
  return reinterpret_cast<HANDLE>(file);
}

// On failure this stores GetLastError in *error and returns kInvalidOsHandle. On success *error is
// left as it was.
OsHandle Open(const String& path, DWORD access, DWORD share, DWORD disposition, int* error) {
  const HANDLE file = ::CreateFileW(Wide(path).c_str(), access, share, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = static_cast<int>(::GetLastError());
    return kInvalidOsHandle;
  }
  return reinterpret_cast<OsHandle>(file);
}

// A folder cannot be opened as a file (CreateFileW refuses it without backup semantics).
OsHandle OpenRead(const String& path, int* error) {
  // Other openers may still read, write, delete or rename the file while it is being read.
  return Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
              OPEN_EXISTING, error);
}

OsHandle CreateWrite(const String& path, int* error) {
  // CREATE_ALWAYS empties an existing file; while it is open, others may only read it.
  return Open(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, error);
}

OsHandle OpenReadWrite(const String& path, int* error) {
  // OPEN_ALWAYS creates the file when it is missing; no delete sharing is granted.
  return Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS,
              error);
}

// Makes one ReadFile call. It may return fewer bytes than asked, never more than kMaxTransfer, and
// 0 at the end of the file.
int64_t Read(OsHandle file, void* buffer, size_t size, int* error) {
  DWORD count = 0;
  if (!::ReadFile(AsHandle(file), buffer, static_cast<DWORD>(std::min(size, kMaxTransfer)), &count,
                  nullptr)) {
    *error = static_cast<int>(::GetLastError());
    return -1;
  }
  return count;
}

bool Write(OsHandle file, const void* buffer, size_t size, int* error) {
  const char* next = static_cast<const char*>(buffer);
  // Each pass sends at most kMaxTransfer bytes and advances by what WriteFile reports; 3 GiB goes
  // out in three calls of 1 GiB.
  while (size > 0) {
    DWORD written = 0;
    if (!::WriteFile(AsHandle(file), next, static_cast<DWORD>(std::min(size, kMaxTransfer)),
                     &written, nullptr)) {
      *error = static_cast<int>(::GetLastError());
      return false;
    }
    next += written;
    size -= written;
  }
  return true;
}

bool Flush(OsHandle file, int* error) {
  if (::FlushFileBuffers(AsHandle(file))) return true;
  *error = static_cast<int>(::GetLastError());
  return false;
}

// -1 marks failure, as a file size is never negative.
int64_t Size(OsHandle file, int* error) {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(AsHandle(file), &size)) {
    *error = static_cast<int>(::GetLastError());
    return -1;
  }
  return size.QuadPart;
}

void Close(OsHandle file) {
  ::CloseHandle(AsHandle(file));
}

PathKind KindOfPath(const String& path) {
  const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
  // A missing path, or one whose attributes cannot be read, counts as None.
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::None;
  // Directory is tested before device, so attributes holding both read as a directory.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::Directory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return PathKind::Other;
  return PathKind::File;
}

// Turns a BOOL result into the bool the table expects, storing GetLastError on failure.
bool Succeeded(BOOL result, int* error) {
  if (result) return true;
  *error = static_cast<int>(::GetLastError());
  return false;
}

bool Remove(const String& path, int* error) {
  return Succeeded(::DeleteFileW(Wide(path).c_str()), error);
}

// Replaces an existing target in one step; like rename(2), it does not copy across volumes.
bool Rename(const String& from, const String& to, int* error) {
  return Succeeded(::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH),
                   error);
}

bool MakeDirectory(const String& path, int* error) {
  return Succeeded(::CreateDirectoryW(Wide(path).c_str(), nullptr), error);
}

// Offset 0 with a length of MAXDWORD in both halves covers the whole file. Without
// LOCKFILE_FAIL_IMMEDIATELY the call waits until the exclusive lock is granted.
bool Lock(OsHandle file, int* error) {
  OVERLAPPED whole = {};
  return Succeeded(
      ::LockFileEx(AsHandle(file), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole), error);
}

void Unlock(OsHandle file) {
  // Releases the same range that Lock took.
  OVERLAPPED whole = {};
  ::UnlockFileEx(AsHandle(file), 0, MAXDWORD, MAXDWORD, &whole);
}

// The system's text for the code, without the line break and the final full stop that
// FormatMessageW adds, so that it reads well after a prefix ending in ". ".
String ErrorMessage(int error) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // With no system text, the code is shown as a number, e.g. error 1234 gives "System error 1234".
  if (length == 0 || text == nullptr) {
    return u"System error " + AsciiToString(std::to_string(static_cast<unsigned>(error)));
  }
  String message = FromWide(text, length);
  ::LocalFree(text);
  // Strips trailing spaces, control characters and dots: "Access is denied.\r\n" becomes "Access
  // is denied".
  while (!message.empty() && (message.back() <= u' ' || message.back() == u'.')) {
    message.pop_back();
  }
  return message;
}

String ExecutablePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A result equal to the buffer size means the path was cut off. The buffer then doubles until
    // the path fits: 260, 520, 1040 and so on.
    if (length == 0) return String();
    if (length < buffer.size()) return FromWide(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

bool GetEnv(const char* name, String* value) {
  const std::wstring wideName(name, name + std::char_traits<char>::length(name));
  std::vector<wchar_t> buffer(256);
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    // The last error is cleared first so that a zero return can be told apart.
    // ERROR_ENVVAR_NOT_FOUND means the variable is unset; anything else means it is set to an
    // empty value.
    const DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), buffer.data(),
                                                   static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
      value->clear();
      return true;
    }
    // Otherwise the buffer was too small. For example, a 300-character value first returns 301,
    // the buffer grows to 301, and the second call returns 300.
    if (length < buffer.size()) {
      *value = FromWide(buffer.data(), length);
      return true;
    }
    buffer.resize(length);  // length counts the terminating zero when the buffer is too small
  }
}

String HomeDirectory() {
  String profile;
  // Empty when USERPROFILE is not set.
  return GetEnv("USERPROFILE", &profile) ? profile : String();
}

// The fields are copied as GetLocalTime gives them: the full year, with months and days counted
// from 1.
void LocalNow(int* year, int* month, int* day, int* hour, int* minute, int* second) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  *year = now.wYear;
  *month = now.wMonth;
  *day = now.wDay;
  *hour = now.wHour;
  *minute = now.wMinute;
  *second = now.wSecond;
}

// A positioned ReadFile moves the file pointer of a synchronous handle; it is put back.
int64_t ReadAt(OsHandle file, uint64_t offset, void* buffer, size_t size, int* error) {
  // The current file pointer is saved first so that it can be restored after the positioned read
  // moves it.
  LARGE_INTEGER position;
  const LARGE_INTEGER here = {};
  if (!::SetFilePointerEx(AsHandle(file), here, &position, FILE_CURRENT)) {
    *error = static_cast<int>(::GetLastError());
    return -1;
  }
  OVERLAPPED at = {};
  // The 64-bit offset is split into halves; offset 0x100000010 gives Offset 0x10 and OffsetHigh 1.
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD count = 0;
  const BOOL read = ::ReadFile(AsHandle(file), buffer,
                               static_cast<DWORD>(std::min(size, kMaxTransfer)), &count, &at);
  // The failure code is taken before the pointer is restored, since that call may overwrite the
  // last error. The pointer goes back whether or not the read worked.
  const DWORD failure = read ? ERROR_SUCCESS : ::GetLastError();
  ::SetFilePointerEx(AsHandle(file), position, nullptr, FILE_BEGIN);
  // Reading at or past the end reports ERROR_HANDLE_EOF, which becomes a read of 0 bytes, as in
  // Read.
  if (failure == ERROR_HANDLE_EOF) return 0;
  if (failure != ERROR_SUCCESS) {
    *error = static_cast<int>(failure);
    return -1;
  }
  return count;
}

bool HardLink(const String& existing, const String& to, int* error) {
  // CreateHardLinkW takes the new name first, so the arguments are swapped relative to this
  // function's.
  return Succeeded(::CreateHardLinkW(Wide(to).c_str(), Wide(existing).c_str(), nullptr), error);
}

int AnsiCodePage() {
  return static_cast<int>(::GetACP());
}

// Windows converts code pages itself (DecodeCodePage, EncodeCodePage): no tables are built here.
OsHandle NoCharset(const char*, bool, int* error) {
  *error = ERROR_NOT_SUPPORTED;
  // ERROR_NOT_SUPPORTED is reported as the reason no converter opens.
  return kInvalidOsHandle;
}

CharsetResult NoCharsetConversion(OsHandle, std::string_view, std::string*) {
  return CharsetResult::Invalid;
}

void NoCharsetToClose(OsHandle) {}

void TellUser(const String& line) {
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  // Standard error gets UTF-8 with a CRLF ending.
  const std::string text = StringToUtf8(line) + "\r\n";
  DWORD written = 0;
  // With no usable standard error, or a failed write, the line goes to the debugger output
  // instead, without a line break.
  if (error == nullptr || error == INVALID_HANDLE_VALUE ||
      !::WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
    ::OutputDebugStringW(win32::Wide(line).c_str());
  }
}

// Others may open the new file to test its lock, and it may be renamed while open.
OsHandle CreateNew(const String& path, int* error) {
  return Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW,
              error);
}

// A handle on the name itself: a symbolic link or junction is opened as such, not followed.
OsHandle OpenNoFollowWith(const String& path, DWORD access, DWORD flags, int* error) {
  // All sharing is granted, so this open does not block other users of the file.
  const HANDLE file = ::CreateFileW(Wide(path).c_str(), access,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = static_cast<int>(::GetLastError());
    return kInvalidOsHandle;
  }
  return reinterpret_cast<OsHandle>(file);
}

OsHandle OpenNoFollow(const String& path, int* error) {
  return OpenNoFollowWith(path, GENERIC_READ, 0, error);
}

bool StatFile(OsHandle file, FileStatus* status, int* error) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(AsHandle(file), &info)) {
    *error = static_cast<int>(::GetLastError());
    return false;
  }
  const DWORD attributes = info.dwFileAttributes;
  // The reparse-point bit is tested first, so a symbolic link or junction to a folder reports
  // Link, not Directory.
  status->kind = attributes & FILE_ATTRIBUTE_REPARSE_POINT ? PathKind::Link
                 : attributes & FILE_ATTRIBUTE_DIRECTORY   ? PathKind::Directory
                 : attributes & FILE_ATTRIBUTE_DEVICE      ? PathKind::Other
                                                           : PathKind::File;
  status->volume = info.dwVolumeSerialNumber;
  // The file index's two halves form one 64-bit node. Together with the volume serial number, it
  // identifies the file the way device and inode numbers do.
  status->node = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  status->links = info.nNumberOfLinks;
  // The FileStatus fields with no Windows counterpart get fixed values: the user always counts as
  // owner, and permissions and group are 0.
  status->ownedByUser = true;
  status->permissions = 0;
  status->group = 0;
  return true;
}

// Folders open only with backup semantics; reading the attributes needs no further access.
bool StatPath(const String& path, FileStatus* status, int* error) {
  const OsHandle file =
      OpenNoFollowWith(path, FILE_READ_ATTRIBUTES, FILE_FLAG_BACKUP_SEMANTICS, error);
  if (file == kInvalidOsHandle) return false;
  // The handle is closed whatever StatFile returned.
  const bool known = StatFile(file, status, error);
  ::CloseHandle(AsHandle(file));
  return known;
}

LockAttempt TryLock(OsHandle file, int* error) {
  OVERLAPPED whole = {};
  // LOCKFILE_FAIL_IMMEDIATELY makes the call return at once instead of waiting. A lock held
  // elsewhere shows as ERROR_LOCK_VIOLATION and is reported as Busy; any other error is reported
  // as Failed.
  if (::LockFileEx(AsHandle(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole)) {
    return LockAttempt::Locked;
  }
  *error = static_cast<int>(::GetLastError());
  return *error == ERROR_LOCK_VIOLATION ? LockAttempt::Busy : LockAttempt::Failed;
}

// A new file takes its permissions from its folder.
bool AdoptPermissions(OsHandle, const FileStatus&, int*) {
  return true;
}

// A read-only file, or one that another program holds open without sharing it, cannot be
// written.
bool MayWrite(const String& path, int* error) {
  const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
  // The read-only attribute is reported as ERROR_ACCESS_DENIED without trying to open the file.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    *error = ERROR_ACCESS_DENIED;
    return false;
  }
  // With OPEN_EXISTING, a missing file fails here rather than being created. The handle only tests
  // access and is closed at once.
  const OsHandle file =
      Open(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
           OPEN_EXISTING, error);
  if (file == kInvalidOsHandle) return false;
  ::CloseHandle(AsHandle(file));
  return true;
}

// MoveFileExW with MOVEFILE_WRITE_THROUGH returns once the rename is on disk.
bool FlushFolder(const String&, int*) {
  return true;
}

bool CloseWritten(OsHandle file, int* error) {
  // Unlike Close, this reports a failing CloseHandle.
  return Succeeded(::CloseHandle(AsHandle(file)), error);
}

// Nothing is asked of Windows here: the pages fault in as they are filled.
void PrefaultPages(void*, size_t) {}

// This is a positional initialiser, so the entries must stay in the order of OsCalls' members.
const OsCalls kWin32OsCalls = {
    "win32",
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
    win32::LocaleDecimalSeparator,
    win32::LocaleShortDateFormat,
    LocalNow,
    ReadAt,
    HardLink,
    AnsiCodePage,
    NoCharset,
    NoCharsetConversion,
    NoCharsetToClose,
    win32::DecodeCodePage,
    win32::EncodeCodePage,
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

// Returns the same static table on every call.
const OsCalls& BackendOsCalls() {
  return kWin32OsCalls;
}

}  // namespace rtl
