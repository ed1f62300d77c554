/*
 * Converts values between the host's QorVariant and the platform's rtl::Variant. ToVariant reads a
 * host value by its tag. The StoreHost functions write into a host variant that already exists,
 * clearing its previous content first so that a string it held is freed. StoreHostString may reuse
 * the variant's own string instead. StoreHostVariant dispatches on the platform type to the
 * specific stores or to inline writes.
 */
#include "Unit_HostVariant.h"

#include <cstring>

#include <new>

#include "Exception.h"

namespace harbel {

rtl::Variant ToVariant(const QorVariant& value) {
  switch (value.vt) {
    case qvtEmpty:
      return rtl::Variant();
    case qvtNull:
      return rtl::Variant::Null();
    case qvtInteger:
      return rtl::Variant::FromInt(value.intVal);
    case qvtByte:
      return rtl::Variant::FromByte(value.byteVal);
    case qvtDouble:
      return rtl::Variant::FromDouble(value.dblVal);
    case qvtDate:
      return rtl::Variant::FromDate(value.dblVal);
    case qvtBoolean:
      return rtl::Variant::FromBool(value.boolVal != 0);
    case qvtString:
      return rtl::Variant::FromString(rtl::String(value.strVal, QorBStrLength(value.strVal)));
  }
  // Reached for any tag outside the eight handled above, since the switch returns in every listed
  // case.
  throw rtl::EVariantError(u"Invalid variant type");
}

void StoreHostVariant(QorVariant& target, const rtl::Variant& value) {
  using Type = rtl::Variant::Type;
  switch (value.type()) {
    case Type::Empty:
      // No tag is set here because QorVariantClear zeroes the whole variant, which leaves vt as
      // qvtEmpty.
      QorVariantClear(&target);
      break;
    case Type::Null:
      StoreHostNull(target);
      break;
    case Type::String:
      StoreHostString(target, value.StringValue());
      break;
    case Type::Integer:
      QorVariantClear(&target);
      target.vt = qvtInteger;
      target.intVal = static_cast<int32_t>(value.NumberValue());
      break;
    case Type::Byte:
      QorVariantClear(&target);
      target.vt = qvtByte;
      target.byteVal = static_cast<uint8_t>(value.NumberValue());
      break;
    case Type::Double:
      StoreHostDouble(target, value.NumberValue());
      break;
    case Type::Date:
      QorVariantClear(&target);
      target.vt = qvtDate;
      target.dblVal = value.NumberValue();
      break;
    case Type::Boolean:
      QorVariantClear(&target);
      target.vt = qvtBoolean;
      // Any nonzero number becomes -1, the host's true, so 2 is stored as -1.
      target.boolVal = value.NumberValue() != 0 ? -1 : 0;
      break;
  }
}

// Allocated before the old value is released, so that a failed allocation leaves it intact.
// A text of the length the variant's own string already has is written into that string: the
// variant owns it, and a reader fills the same variants record after record.
void StoreHostString(QorVariant& target, rtl::StringView text) {
  // For example, a variant holding "abc" receiving "xyz" is overwritten in place, while "abcd"
  // takes the allocation path. Empty text always allocates.
  if (target.vt == qvtString && !text.empty() && QorBStrLength(target.strVal) == text.size()) {
    std::memcpy(target.strVal, text.data(), text.size() * sizeof(char16_t));
    return;
  }
  QorBStr copy = QorBStrAlloc(text.data(), static_cast<uint32_t>(text.size()));
  // A null result is a failure only for non-empty text. QorBStrAlloc answers nullptr for length 0,
  // so empty text is stored as qvtString with a null strVal.
  if (!copy && !text.empty()) throw std::bad_alloc();
  QorVariantClear(&target);
  target.vt = qvtString;
  target.strVal = copy;
}

void StoreHostDouble(QorVariant& target, double value) {
  QorVariantClear(&target);
  target.vt = qvtDouble;
  target.dblVal = value;
}

// Unlike Empty, this sets qvtNull explicitly, because clearing alone would leave the tag at
// qvtEmpty.
void StoreHostNull(QorVariant& target) {
  QorVariantClear(&target);
  target.vt = qvtNull;
}

}  // namespace harbel
