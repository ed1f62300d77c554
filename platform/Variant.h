// Variant: a tagged value with the platform's conversion rules and error messages.
#pragma once

#include <cstdint>
#include <variant>

#include "String.h"

namespace rtl {

using TDateTime = double;  // days since 30 December 1899; fraction = time of day

class Variant {
 public:
  enum class Type { Empty, Null, Integer, Byte, Double, Date, Boolean, String };

  Variant() = default;  // Empty
  static Variant Null();
  static Variant FromInt(int32_t v);
  static Variant FromByte(uint8_t v);
  static Variant FromDouble(double v);
  static Variant FromDate(TDateTime v);
  static Variant FromBool(bool v);
  static Variant FromString(String v);

  Type type() const;
  bool IsNull() const { return type() == Type::Null; }
  bool IsEmpty() const { return type() == Type::Empty; }
  bool IsNullOrEmpty() const { return IsNull() || IsEmpty(); }

  // Strict conversions: Null (and, for numbers, text that is no number in the locale) raise
  // EVariantTypeCastError "Could not convert variant of type (<from>) into type (<to>)".
  // Empty converts to "" and 0. Dates convert to text as DateTimeToStr does.
  String AsString() const;
  double AsDouble() const;
  int32_t AsInteger() const;  // rounds doubles to nearest, as the platform does
  bool AsBoolean() const;
  TDateTime AsDate() const;

  // Accessors for the stored value of a known type (no conversion).
  const String& StringValue() const;
  double NumberValue() const;  // Integer, Byte, Double, Date, Boolean as a number

  // Type names used in conversion messages: "Empty", "Null", "Integer", "Byte", "Double",
  // "Date", "Boolean", "String".
  static const char* TypeName(Type t);

 private:
  struct NullTag {};
  struct DateTag {
    double value;
  };
  std::variant<std::monostate, NullTag, int32_t, uint8_t, double, DateTag, bool, String> v_;
};

// The lenient text of a variant: Null and Empty give "", everything else AsString().
String VarToStr(const Variant& v);

// V1 + V2 as the platform adds variants: Null if either is Null; texts are concatenated when
// both are texts (or one is text and the other Empty); numbers add; a text and a number add as
// numbers (the text converted in the locale).
Variant VarAdd(const Variant& a, const Variant& b);

}  // namespace rtl
