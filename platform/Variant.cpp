/*
 * Implements Variant: the factory functions store one alternative in a std::variant whose index
 * doubles as the Type, and each As* conversion switches on that type. Null and unparsable text
 * raise EVariantTypeCastError, and an integer conversion out of range raises EVariantError. Text
 * goes through the locale-aware SysUtils parsers and formatters, so results follow the current
 * FormatSettings. VarAdd picks its result kind from both operand types, using the conversions
 * above.
 */
#include "Variant.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Exception.h"
#include "SysUtils.h"

namespace rtl {
namespace {

[[noreturn]] void RaiseCastError(Variant::Type from, Variant::Type to) {
  throw EVariantTypeCastError(AsciiToString(std::string("Could not convert variant of type (") +
                                            Variant::TypeName(from) + ") into type (" +
                                            Variant::TypeName(to) + ")"));
}

[[noreturn]] void RaiseOverflowError(Variant::Type from, Variant::Type to) {
  throw EVariantError(AsciiToString(std::string("Overflow while converting variant of type (") +
                                    Variant::TypeName(from) + ") into type (" +
                                    Variant::TypeName(to) + ")"));
}

// word must already be lower case: only A-Z in text is folded, so "TRUE" matches "true" while
// other letters compare unchanged.
bool EqualsIgnoringAsciiCase(StringView text, StringView word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? text[i] + (u'a' - u'A') : text[i];
    if (c != word[i]) return false;
  }
  return true;
}

// The kind of a sum: Date over Double (text adds as a Double) over the integer kinds.
enum class SumKind { Integer, Double, Date };

// The enum order matters because VarAdd takes the larger kind: Integer with String gives Double,
// and Date with String gives Date.
SumKind SumKindOf(Variant::Type t) {
  switch (t) {
    case Variant::Type::Date:
      return SumKind::Date;
    case Variant::Type::Double:
    case Variant::Type::String:
      return SumKind::Double;
    default:
      return SumKind::Integer;
  }
}

}  // namespace

Variant Variant::Null() {
  Variant v;
  v.v_ = NullTag{};
  return v;
}

Variant Variant::FromInt(int32_t value) {
  Variant v;
  v.v_ = value;
  return v;
}

Variant Variant::FromByte(uint8_t value) {
  Variant v;
  v.v_ = value;
  return v;
}

Variant Variant::FromDouble(double value) {
  Variant v;
  v.v_ = value;
  return v;
}

Variant Variant::FromDate(TDateTime value) {
  Variant v;
  v.v_ = DateTag{value};
  return v;
}

Variant Variant::FromBool(bool value) {
  Variant v;
  v.v_ = value;
  return v;
}

Variant Variant::FromString(String value) {
  Variant v;
  v.v_ = std::move(value);
  return v;
}

// The alternatives of v_ are declared in the order of Type.
Variant::Type Variant::type() const {
  return static_cast<Type>(v_.index());
}

const char* Variant::TypeName(Type t) {
  switch (t) {
    case Type::Empty:
      return "Empty";
    case Type::Null:
      return "Null";
    case Type::Integer:
      return "Integer";
    case Type::Byte:
      return "Byte";
    case Type::Double:
      return "Double";
    case Type::Date:
      return "Date";
    case Type::Boolean:
      return "Boolean";
    case Type::String:
      return "String";
  }
  // Reached only for a value outside the enumerators.
  return "Unknown";
}

const String& Variant::StringValue() const {
  if (type() != Type::String) RaiseCastError(type(), Type::String);
  return std::get<String>(v_);
}

double Variant::NumberValue() const {
  switch (type()) {
    case Type::Integer:
      return std::get<int32_t>(v_);
    case Type::Byte:
      return std::get<uint8_t>(v_);
    case Type::Double:
      return std::get<double>(v_);
    case Type::Date:
      return std::get<DateTag>(v_).value;
    case Type::Boolean:
      // True is -1, so AsDouble of True gives -1 and AsInteger gives -1 too.
      return std::get<bool>(v_) ? -1 : 0;
    default:
      // Empty, Null and String are not numbers here; every caller in this file handles them before
      // reaching this switch.
      RaiseCastError(type(), Type::Double);
  }
}

String Variant::AsString() const {
  switch (type()) {
    case Type::Empty:
      return String();
    case Type::Null:
      // RaiseCastError never returns, so there is no fall-through into the Integer case.
      RaiseCastError(type(), Type::String);
    case Type::Integer:
      return IntToStr(std::get<int32_t>(v_));
    case Type::Byte:
      return IntToStr(std::get<uint8_t>(v_));
    case Type::Double:
      return FloatToStr(std::get<double>(v_));
    case Type::Date:
      return DateTimeToStr(std::get<DateTag>(v_).value);
    case Type::Boolean:
      return std::get<bool>(v_) ? u"True" : u"False";
    case Type::String:
      return std::get<String>(v_);
  }
  return String();
}

double Variant::AsDouble() const {
  switch (type()) {
    case Type::Empty:
      return 0;
    case Type::Null:
      RaiseCastError(type(), Type::Double);
    case Type::String: {
      double value = 0;
      // Parsing follows the locale's decimal separator: with '.', "1,5" fails and raises.
      if (!TryStrToFloat(std::get<String>(v_), value)) RaiseCastError(type(), Type::Double);
      return value;
    }
    default:
      return NumberValue();
  }
}

int32_t Variant::AsInteger() const {
  double value = 0;
  switch (type()) {
    case Type::Integer:
      return std::get<int32_t>(v_);
    case Type::Null:
      RaiseCastError(type(), Type::Integer);
    case Type::String:
      // Text is parsed as a float and then rounded, so "2.5" gives 2 and "3.5" gives 4.
      if (!TryStrToFloat(std::get<String>(v_), value)) RaiseCastError(type(), Type::Integer);
      break;
    default:
      // Empty, Byte, Double, Date and Boolean go through AsDouble.
      value = AsDouble();
  }
  // nearbyint rounds halves to even in the default rounding mode, as the platform does.
  const double rounded = std::nearbyint(value);
  // Written as a negated range test so that NaN, which fails both comparisons, also overflows;
  // 2147483647.6 rounds to 2147483648 and overflows.
  if (!(rounded >= std::numeric_limits<int32_t>::min() &&
        rounded <= std::numeric_limits<int32_t>::max())) {
    RaiseOverflowError(type(), Type::Integer);
  }
  return static_cast<int32_t>(rounded);
}

bool Variant::AsBoolean() const {
  switch (type()) {
    case Type::Empty:
      return false;
    case Type::Null:
      RaiseCastError(type(), Type::Boolean);
    case Type::Boolean:
      return std::get<bool>(v_);
    case Type::String: {
      const String& text = std::get<String>(v_);
      // The words true and false in any ASCII case come first; other text must be a number, where
      // "0" is false and "2" true.
      if (EqualsIgnoringAsciiCase(text, u"true")) return true;
      if (EqualsIgnoringAsciiCase(text, u"false")) return false;
      double value = 0;
      if (!TryStrToFloat(text, value)) RaiseCastError(type(), Type::Boolean);
      return value != 0;
    }
    default:
      return NumberValue() != 0;
  }
}

TDateTime Variant::AsDate() const {
  switch (type()) {
    case Type::Empty:
      return 0;
    case Type::Null:
      RaiseCastError(type(), Type::Date);
    case Type::String: {
      TDateTime value = 0;
      // TryStrToDate accepts only a date, so text that also carries a time fails here.
      if (!TryStrToDate(std::get<String>(v_), value)) RaiseCastError(type(), Type::Date);
      return value;
    }
    default:
      return NumberValue();
  }
}

String VarToStr(const Variant& v) {
  // The check keeps Null from reaching AsString, which would raise.
  return v.IsNullOrEmpty() ? String() : v.AsString();
}

Variant VarAdd(const Variant& a, const Variant& b) {
  using Type = Variant::Type;
  // Null wins over Empty: Null + Empty gives Null.
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  // The other operand comes back unchanged, so Empty + Byte stays a Byte and Empty + "a" stays a
  // String.
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  // Only two Strings concatenate; String + number converts the text through AsDouble, which raises
  // when the text is not a number.
  if (a.type() == Type::String && b.type() == Type::String) {
    return Variant::FromString(a.StringValue() + b.StringValue());
  }
  const double sum = a.AsDouble() + b.AsDouble();
  // Byte and Boolean count as Integer, so True + Integer 1 gives Integer 0.
  const SumKind kind = std::max(SumKindOf(a.type()), SumKindOf(b.type()));
  if (kind == SumKind::Date) return Variant::FromDate(sum);
  if (kind == SumKind::Double) return Variant::FromDouble(sum);
  // Integers whose sum leaves the 32-bit range widen to a Double.
  if (sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max()) {
    return Variant::FromDouble(sum);
  }
  return Variant::FromInt(static_cast<int32_t>(sum));
}

}  // namespace rtl
