// The platform's error classes. Every error is a std::exception whose what() is the UTF-8 form
// of its message, so a host that knows nothing of these classes can still report it.
#pragma once

#include <exception>
#include <string>

#include "String.h"

namespace rtl {

class Exception : public std::exception {
 public:
  explicit Exception(String message);
  const String& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  String message_;
  std::string utf8_;
};

#define RTL_DECLARE_ERROR(Name, Base)                           \
  class Name : public Base {                                    \
   public:                                                      \
    explicit Name(String message) : Base(std::move(message)) {} \
  }

RTL_DECLARE_ERROR(EConvertError, Exception);  // "'x' is not a valid floating point value"
RTL_DECLARE_ERROR(EVariantError, Exception);
RTL_DECLARE_ERROR(EVariantTypeCastError, EVariantError);  // "Could not convert variant ..."
RTL_DECLARE_ERROR(EAbstractError, Exception);             // "Abstract Error"
RTL_DECLARE_ERROR(EInOutError, Exception);                // OS failures of file operations
RTL_DECLARE_ERROR(EStreamError, Exception);
RTL_DECLARE_ERROR(EFOpenError, EStreamError);      // "Cannot open file \"x\". reason"
RTL_DECLARE_ERROR(EFCreateError, EStreamError);    // "Cannot create file \"x\". reason"
RTL_DECLARE_ERROR(EWriteError, EStreamError);      // "Stream write error"
RTL_DECLARE_ERROR(ERegistryException, Exception);  // "Invalid data type for 'x'"
RTL_DECLARE_ERROR(EDatabaseError, Exception);      // "Field 'x' not found"
RTL_DECLARE_ERROR(EOSError, Exception);            // other OS failures with the system text

#undef RTL_DECLARE_ERROR

// Raises EAbstractError("Abstract Error"): the body of a position that a class leaves abstract.
[[noreturn]] void AbstractError();

}  // namespace rtl
