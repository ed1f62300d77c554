/*
 * Wraps iconv so the OS call table can convert between a named character set and UTF-16LE in
 * either direction. OpenCharset returns the iconv descriptor as an OsHandle, ConvertCharset may
 * use it any number of times, and CloseCharset releases it.
 */
#include "posix/PosixCharsets.h"

#include <iconv.h>

#include <cerrno>

namespace rtl::posix {

namespace {

iconv_t AsConverter(OsHandle converter) {
  return reinterpret_cast<iconv_t>(converter);
}

}  // namespace

OsHandle OpenCharset(const char* charset, bool toUtf16, int* error) {
  const iconv_t converter =
      toUtf16 ? ::iconv_open("UTF-16LE", charset) : ::iconv_open(charset, "UTF-16LE");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    *error = errno;
    return kInvalidOsHandle;
  }
  return reinterpret_cast<OsHandle>(converter);
}

CharsetResult ConvertCharset(OsHandle converter, std::string_view in, std::string* out) {
  const iconv_t cd = AsConverter(converter);
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start for every conversion
  // iconv takes a non-const pointer but only reads through it.
  char* source = const_cast<char*>(in.data());
  size_t sourceLeft = in.size();
  char buffer[256];
  while (sourceLeft > 0) {
    char* target = buffer;
    size_t targetLeft = sizeof buffer;
    const size_t done = ::iconv(cd, &source, &sourceLeft, &target, &targetLeft);
    out->append(buffer, static_cast<size_t>(target - buffer));
    // A full buffer (E2BIG) is drained on the next pass. EINVAL means the input ends inside a
    // sequence, and any other error means an invalid sequence. Text converted before the error
    // stays in out.
    if (done != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    return errno == EINVAL ? CharsetResult::Incomplete : CharsetResult::Invalid;
  }
  // Flushing the state lets a stateful encoding write its closing shift sequence.
  char* target = buffer;
  size_t targetLeft = sizeof buffer;
  ::iconv(cd, nullptr, nullptr, &target, &targetLeft);
  out->append(buffer, static_cast<size_t>(target - buffer));
  return CharsetResult::Converted;
}

void CloseCharset(OsHandle converter) {
  ::iconv_close(AsConverter(converter));
}

}  // namespace rtl::posix
