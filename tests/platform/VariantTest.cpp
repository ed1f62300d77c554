// Variant conversions with the locale settings, their failures, and the sum of two variants.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Exception.h"
#include "Variant.h"
#include "support/ScopedFormatSettings.h"

namespace rtl {
namespace {

using Type = Variant::Type;

// The day number of 7 July 2010, counted from 30 December 1899 as in the SysUtils tests.
const double kJuly7th2010 = 40366;

class VariantTest : public ::testing::Test {
 protected:
  ScopedFormatSettings settings_;
};

TEST_F(VariantTest, ConvertsToText) {
  // An empty Variant gives empty text and booleans give True or False. Dates use the short date
  // form and show a time only when there is a fraction. Strings come back unchanged, leading zeros
  // included.
  const std::pair<Variant, std::string> cases[] = {
      {Variant(), ""},
      {Variant::FromInt(-5), "-5"},
      {Variant::FromByte(200), "200"},
      {Variant::FromDouble(1.5), "1.5"},
      {Variant::FromDouble(100), "100"},
      {Variant::FromBool(true), "True"},
      {Variant::FromBool(false), "False"},
      {Variant::FromDate(kJuly7th2010), "7/7/2010"},
      {Variant::FromDate(kJuly7th2010 + 0.5), "7/7/2010 12:00:00"},
      {Variant::FromString(u"0012"), "0012"},
  };
  for (const auto& [v, expected] : cases) {
    EXPECT_EQ(StringToUtf8(v.AsString()), expected) << Variant::TypeName(v.type());
    EXPECT_EQ(StringToUtf8(VarToStr(v)), expected);
  }
  // VarToStr turns Null into empty text, while AsString on Null throws, as
  // FailedConversionsNameBothTypes shows.
  EXPECT_EQ(VarToStr(Variant::Null()), u"");
}

TEST_F(VariantTest, ConvertsToNumbers) {
  struct Case {
    Variant v;
    double asDouble;
    int32_t asInteger;
    bool asBoolean;
  };
  // True converts to -1, and an empty Variant to 0 and false. Rounding to even also explains the
  // date row: 40366.5 becomes the integer 40366. " 2.5 " reads as 2.5 and rounds to 2.
  const Case cases[] = {
      {Variant(), 0, 0, false},
      {Variant::FromInt(-7), -7, -7, true},
      {Variant::FromByte(255), 255, 255, true},
      {Variant::FromBool(true), -1, -1, true},
      {Variant::FromBool(false), 0, 0, false},
      {Variant::FromDate(kJuly7th2010 + 0.5), kJuly7th2010 + 0.5, 40366, true},
      // Halves round to the even neighbour.
      {Variant::FromDouble(2.5), 2.5, 2, true},
      {Variant::FromDouble(3.5), 3.5, 4, true},
      {Variant::FromDouble(-2.5), -2.5, -2, true},
      {Variant::FromDouble(2.6), 2.6, 3, true},
      {Variant::FromDouble(0.4), 0.4, 0, true},
      {Variant::FromString(u"000123"), 123, 123, true},
      {Variant::FromString(u" 2.5 "), 2.5, 2, true},
      {Variant::FromString(u"0"), 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(VarToStr(c.v)));
    EXPECT_EQ(c.v.AsDouble(), c.asDouble);
    EXPECT_EQ(c.v.AsInteger(), c.asInteger);
    EXPECT_EQ(c.v.AsBoolean(), c.asBoolean);
  }
}

TEST_F(VariantTest, TextBecomesABooleanByNameInAnyCaseOrByNumber) {
  for (const char16_t* text : {u"True", u"TRUE", u"true", u"-1", u"2.5"}) {
    EXPECT_TRUE(Variant::FromString(text).AsBoolean()) << StringToUtf8(text);
  }
  for (const char16_t* text : {u"False", u"fAlSe", u"0", u"0.0"}) {
    EXPECT_FALSE(Variant::FromString(text).AsBoolean()) << StringToUtf8(text);
  }
}

// Numbers are used as day numbers directly, text is parsed in the short date form, and an empty
// Variant gives day 0.
TEST_F(VariantTest, ConvertsToDates) {
  EXPECT_EQ(Variant::FromDouble(kJuly7th2010).AsDate(), kJuly7th2010);
  EXPECT_EQ(Variant::FromInt(40366).AsDate(), kJuly7th2010);
  EXPECT_EQ(Variant::FromString(u"7/7/2010").AsDate(), kJuly7th2010);
  EXPECT_EQ(Variant().AsDate(), 0);
}

// Every message names the source and target types in parentheses. StringValue and NumberValue
// refuse other types instead of converting them: an Integer fails StringValue, and a String fails
// NumberValue even when it holds "1".
TEST_F(VariantTest, FailedConversionsNameBothTypes) {
  struct Case {
    Variant v;
    std::function<void(const Variant&)> convert;
    std::string message;
  };
  const auto asString = [](const Variant& v) { v.AsString(); };
  const auto asDouble = [](const Variant& v) { v.AsDouble(); };
  const auto asInteger = [](const Variant& v) { v.AsInteger(); };
  const auto asBoolean = [](const Variant& v) { v.AsBoolean(); };
  const auto asDate = [](const Variant& v) { v.AsDate(); };
  const auto stringValue = [](const Variant& v) { v.StringValue(); };
  const auto numberValue = [](const Variant& v) { v.NumberValue(); };
  const Variant null = Variant::Null();
  const Case cases[] = {
      {null, asString, "Could not convert variant of type (Null) into type (String)"},
      {null, asDouble, "Could not convert variant of type (Null) into type (Double)"},
      {null, asInteger, "Could not convert variant of type (Null) into type (Integer)"},
      {null, asBoolean, "Could not convert variant of type (Null) into type (Boolean)"},
      {null, asDate, "Could not convert variant of type (Null) into type (Date)"},
      {Variant::FromString(u"abc"), asDouble,
       "Could not convert variant of type (String) into type (Double)"},
      {Variant::FromString(u""), asDouble,
       "Could not convert variant of type (String) into type (Double)"},
      {Variant::FromString(u"1,5"), asDouble,
       "Could not convert variant of type (String) into type (Double)"},
      {Variant::FromString(u"yes"), asInteger,
       "Could not convert variant of type (String) into type (Integer)"},
      {Variant::FromString(u"yes"), asBoolean,
       "Could not convert variant of type (String) into type (Boolean)"},
      {Variant::FromString(u"7/7/2010 10:00:00"), asDate,
       "Could not convert variant of type (String) into type (Date)"},
      {Variant::FromInt(1), stringValue,
       "Could not convert variant of type (Integer) into type (String)"},
      {Variant::FromString(u"1"), numberValue,
       "Could not convert variant of type (String) into type (Double)"},
  };
  for (const auto& c : cases) {
    try {
      c.convert(c.v);
      ADD_FAILURE() << "no error, expected: " << c.message;
    } catch (const EVariantTypeCastError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

// Doubles beyond the int32 range give an overflow error instead of a cast error; -2147483648
// itself still fits.
TEST_F(VariantTest, IntegersOutOfRangeOverflow) {
  for (double value : {2147483648.0, -2147483649.0, 1e300}) {
    try {
      Variant::FromDouble(value).AsInteger();
      ADD_FAILURE() << value;
    } catch (const EVariantError& e) {
      EXPECT_STREQ(e.what(),
                   "Overflow while converting variant of type (Double) into type (Integer)");
    }
  }
  EXPECT_EQ(Variant::FromDouble(-2147483648.0).AsInteger(), INT32_MIN);
}

TEST_F(VariantTest, NumbersFollowTheLocaleDecimalSeparator) {
  FormatSettings().DecimalSeparator = u',';
  EXPECT_EQ(Variant::FromString(u"1,5").AsDouble(), 1.5);
  EXPECT_EQ(Variant::FromDouble(-0.25).AsString(), u"-0,25");
  // Under a comma separator the dot form is no longer a number.
  EXPECT_THROW(Variant::FromString(u"1.5").AsDouble(), EVariantTypeCastError);
}

TEST_F(VariantTest, VarAddJoinsTextsAndAddsNumbers) {
  struct Case {
    Variant a, b;
    Type type;
    std::string text;
  };
  // Two Strings are joined, and an empty Variant adds as empty text or as zero. Two Bytes give an
  // Integer (300). True counts as -1, so true + 3 is 2. An Integer sum past INT32_MAX widens to
  // Double. A numeric String plus an Integer gives a Double, and a Date plus 1 stays a Date one
  // day later.
  const Case cases[] = {
      {Variant::FromString(u"C:\\Data"), Variant::FromString(u"\\sites.txt"), Type::String,
       "C:\\Data\\sites.txt"},
      {Variant::FromString(u"abc"), Variant(), Type::String, "abc"},
      {Variant(), Variant::FromString(u"abc"), Type::String, "abc"},
      {Variant::FromInt(2), Variant::FromInt(3), Type::Integer, "5"},
      {Variant::FromByte(200), Variant::FromByte(100), Type::Integer, "300"},
      {Variant::FromBool(true), Variant::FromInt(3), Type::Integer, "2"},
      {Variant::FromInt(INT32_MAX), Variant::FromInt(1), Type::Double, "2147483648"},
      {Variant::FromInt(1), Variant::FromDouble(0.5), Type::Double, "1.5"},
      {Variant::FromString(u"2"), Variant::FromInt(3), Type::Double, "5"},
      {Variant::FromDate(kJuly7th2010), Variant::FromInt(1), Type::Date, "7/8/2010"},
  };
  for (const auto& c : cases) {
    Variant sum = VarAdd(c.a, c.b);
    EXPECT_EQ(sum.type(), c.type) << c.text;
    EXPECT_EQ(StringToUtf8(sum.AsString()), c.text);
  }
  // Null on either side makes the sum Null, even beside a String, while a non-numeric String plus
  // a number throws.
  EXPECT_TRUE(VarAdd(Variant::Null(), Variant::FromString(u"x")).IsNull());
  EXPECT_TRUE(VarAdd(Variant::FromInt(1), Variant::Null()).IsNull());
  EXPECT_THROW(VarAdd(Variant::FromString(u"x"), Variant::FromInt(1)), EVariantTypeCastError);
}

}  // namespace
}  // namespace rtl
