// A readings dataset of one record whose eleven billing fields hold values drawn from fuzz
// input: null or empty, texts of any length and content, floating-point numbers of any bit
// pattern (NaN, infinities, huge, tiny, negative), whole numbers, Booleans, and dates both as
// any day number and as whole days around the ends of the date range. The locale settings are
// drawn too, so that numbers and dates take their different forms.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "SysUtils.h"
#include "Unit_Billing_Line.h"
#include "Unit_DataSet.h"

class FuzzedReadingRecord : public TDataSet {
 public:
  explicit FuzzedReadingRecord(FuzzedDataProvider& input) {
    for (size_t i = 0; i < fields_.size(); ++i) {
      fields_[i].name = harbel::kBillingFieldNames[i];
      QorVariantInit(&fields_[i].value);
      Draw(input, fields_[i].value);
    }
  }
  ~FuzzedReadingRecord() {
    for (Field& field : fields_) QorVariantClear(&field.value);
  }
  FuzzedReadingRecord(const FuzzedReadingRecord&) = delete;
  FuzzedReadingRecord& operator=(const FuzzedReadingRecord&) = delete;

  // The value of the field at `index` in the order of harbel::kBillingFieldNames.
  const QorVariant& Value(size_t index) const { return fields_[index].value; }

  void Open() override {}
  TField* FindField(const char16_t* name) override {
    for (Field& field : fields_) {
      if (std::u16string_view(field.name) == name) return &field;
    }
    return nullptr;
  }
  void First() override {}
  void Next() override { eof_ = true; }
  bool GetEof() override { return eof_; }
  int32_t GetRecNo() override { return 1; }
  int32_t GetRecordCount() override { return 1; }

  // Locale settings drawn from a few that differ in their separators and date patterns.
  static rtl::TFormatSettings DrawSettings(FuzzedDataProvider& input) {
    struct Choice {
      char16_t decimal;
      const char16_t* shortDate;
      char16_t dateSeparator;
    };
    static const Choice choices[] = {{u'.', u"M/d/yyyy", u'/'},
                                     {u',', u"dd/mm/yyyy", u'.'},
                                     {u'.', u"yyyy-mm-dd", u'-'},
                                     {u',', u"d/m/yy", u'/'}};
    const Choice& choice = choices[input.ConsumeIntegralInRange<size_t>(0, 3)];
    rtl::TFormatSettings settings;
    settings.DecimalSeparator = choice.decimal;
    settings.ShortDateFormat = choice.shortDate;
    settings.DateSeparator = choice.dateSeparator;
    return settings;
  }

  // A text mostly of single-byte characters (controls and Latin-1 included), with any UTF-16
  // code unit where the input asks for one.
  static std::u16string DrawText(FuzzedDataProvider& input) {
    const std::string bytes = input.ConsumeRandomLengthString(300);
    std::u16string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b >= 0xF0 && i + 2 < bytes.size()) {
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                      static_cast<unsigned char>(bytes[i + 2]));
        i += 2;
      } else {
        text += static_cast<char16_t>(b);
      }
    }
    return text;
  }

 private:
  struct Field : TField {
    const char16_t* name = nullptr;
    QorVariant value;

    void GetValue(QorVariant* result) override {
      QorVariantClear(result);
      *result = value;
      if (value.vt == qvtString)
        result->strVal = QorBStrAlloc(value.strVal, QorBStrLength(value.strVal));
    }
  };

  static double AnyDouble(FuzzedDataProvider& input) {
    const uint64_t bits = input.ConsumeIntegral<uint64_t>();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  static void Draw(FuzzedDataProvider& input, QorVariant& value) {
    enum Kind { Null, Empty, Text, AnyNumber, Reading, WholeNumber, Boolean, AnyDate, Day, kKinds };
    switch (input.ConsumeIntegralInRange<int>(0, kKinds - 1)) {
      case Null:
        value.vt = qvtNull;
        break;
      case Empty:
        value.vt = qvtEmpty;
        break;
      case Text: {
        const std::u16string text = DrawText(input);
        value.vt = qvtString;
        value.strVal = QorBStrAlloc(text.data(), static_cast<uint32_t>(text.size()));
        break;
      }
      case AnyNumber:
        value.vt = qvtDouble;
        value.dblVal = AnyDouble(input);
        break;
      case Reading:  // hundredths, as meters are read
        value.vt = qvtDouble;
        value.dblVal = input.ConsumeIntegral<int32_t>() / 100.0;
        break;
      case WholeNumber:
        value.vt = qvtInteger;
        value.intVal = input.ConsumeIntegral<int32_t>();
        break;
      case Boolean:
        value.vt = qvtBoolean;
        value.boolVal = input.ConsumeBool() ? -1 : 0;
        break;
      case AnyDate:
        value.vt = qvtDate;
        value.dblVal = AnyDouble(input);
        break;
      case Day:  // whole days from before 1 January 0001 to after 31 December 9999
        value.vt = qvtDate;
        value.dblVal = input.ConsumeIntegralInRange<int32_t>(-693600, 2958470);
        break;
    }
  }

  std::array<Field, harbel::kBillingFieldCount> fields_;
  bool eof_ = false;
};
