/*
 * Builds each error's UTF-8 text once at construction, from message_, which is declared, and
 * therefore initialised, first.
 */
#include "Exception.h"

namespace rtl {

Exception::Exception(String message)
    : message_(std::move(message)), utf8_(StringToUtf8(message_)) {}

void AbstractError() {
  throw EAbstractError(u"Abstract Error");
}

}  // namespace rtl
