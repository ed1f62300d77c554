/*
 * Copies variants and formats them as text for display.
 */
#include "HostVariant.h"

#include <cstdio>

#include "HostText.h"

namespace qorhost {

void CopyVariant(QorVariant* target, const QorVariant* source) {
  // Copying a variant onto itself would clear, and so free, the string it is about to copy.
  if (target == source) return;
  QorVariantClear(target);
  // The byte copy shares the source's string pointer; a string is then reallocated so that each
  // variant owns its own.
  std::memcpy(target, source, sizeof *target);
  if (source->vt == qvtString) {
    target->strVal = QorBStrAlloc(source->strVal, QorBStrLength(source->strVal));
  }
}

std::string VariantText(const QorVariant& value) {
  char number[32];
  switch (value.vt) {
    case qvtString:
      return ToUtf8(std::u16string_view(value.strVal, QorBStrLength(value.strVal)));
    case qvtInteger:
      return std::to_string(value.intVal);
    case qvtByte:
      return std::to_string(value.byteVal);
    case qvtDouble:
    case qvtDate:
      // Fifteen significant digits, so 0.1 prints as "0.1" and 1e20 as "1e+20".
      std::snprintf(number, sizeof number, "%.15g", value.dblVal);
      return number;
    case qvtBoolean:
      return value.boolVal ? "True" : "False";
    default:
      return std::string();
  }
}

}  // namespace qorhost
