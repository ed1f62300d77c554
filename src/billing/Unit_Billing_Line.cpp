#include "Unit_Billing_Line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "Exception.h"
#include "SysUtils.h"
#include "Unit_Billing_SiteId.h"
#include "Unit_StringTable.h"

namespace harbel {

const std::array<const char16_t*, kBillingFieldCount> kBillingFieldNames = {
    u"SITE",    u"SERIALNO", u"STREET",   u"STREETNO1", u"STREETNO2",  u"CSTNAME",
    u"SITELCT", u"ADC_VALF", u"SBH_VALF", u"VALF",      u"DT_RDT_DATE"};

namespace {

enum FieldIndex : int {
  fSite,
  fSerialNo,
  fStreet,
  fStreetNo1,
  fStreetNo2,
  fCustomerName,
  fLocation,
  fAdcValue,
  fPreviousReading,
  fNewReading,
  fReadingDate,
};

// The reading of field truncated toward zero. Readings are computed in 64 bits, so that a reading
// wider than its column keeps its last six digits; one that is not finite or beyond 64 bits
// cannot be written at all and fails naming the site and the value.
int64_t WholeReading(const TFieldValue& value, int field, const TFieldValue& site) {
  const double reading = value.AsFloat();
  const double truncated = std::trunc(reading);
  if (truncated >= -9223372036854775808.0 && truncated < 9223372036854775808.0)
    return static_cast<int64_t>(truncated);
  rtl::String siteText;
  site.TextInto(siteText);
  throw rtl::Exception(LoadStr(Str::ReadingOutOfRange) + u" - " + LoadStr(Str::SiteId) + u": " +
                       siteText + u"  " + kBillingFieldNames[static_cast<size_t>(field)] + u": " +
                       rtl::FloatToStr(reading));
}

// Decimal text of a number, or of a negative one's magnitude after a '-', written at the end of
// digits.
rtl::StringView Decimal(TDecimalDigits& digits, uint64_t magnitude, bool negative = false) {
  char16_t* const end = digits.data() + digits.size();
  char16_t* p = end;
  // Two digits at a time: half the divisions.
  while (magnitude >= 10) {
    const auto pair = static_cast<unsigned>(magnitude % 100);
    magnitude /= 100;
    *--p = static_cast<char16_t>(u'0' + pair % 10);
    *--p = static_cast<char16_t>(u'0' + pair / 10);
  }
  if (magnitude != 0 || p == end) *--p = static_cast<char16_t>(u'0' + magnitude);
  if (negative) *--p = u'-';
  return rtl::StringView(p, static_cast<size_t>(end - p));
}

rtl::StringView Decimal(TDecimalDigits& digits, int64_t value) {
  const bool negative = value < 0;
  return Decimal(digits, negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value),
                 negative);
}

// Writes a billing line into a buffer of the line's length, column after column: UTF-16, or
// (Char = char) the bytes of a single-byte code page through its table.
template <class Char>
class TLineWriter {
 public:
  // The line starts blank, so that blanks need no writing.
  explicit TLineWriter(Char* line, const char* byteOf = nullptr) : next_(line), byteOf_(byteOf) {
    std::fill_n(line, kBillingLineLength, Char(' '));
  }

  // TImportTxtUtils::PadRight: the value cut or filled with blanks on the right.
  void Left(rtl::StringView value, int32_t width) {
    const size_t columns = static_cast<size_t>(width);
    const size_t used = std::min(value.size(), columns);
    Copy(value.substr(0, used));
    Blanks(columns - used);
  }
  // TImportTxtUtils::PadLeft with the fill '0': the value's last characters, filled with zeros
  // on the left; an empty value gives blanks.
  void Right(rtl::StringView value, int32_t width) {
    const size_t columns = static_cast<size_t>(width);
    if (value.empty()) {
      Blanks(columns);
    } else if (value.size() >= columns) {
      Copy(value.substr(value.size() - columns));
    } else {
      next_ = std::fill_n(next_, columns - value.size(), Char('0'));
      Copy(value);
    }
  }
  // A fixed text of the line, plain ASCII.
  template <size_t N>
  void Text(const char (&text)[N]) {
    next_ = std::copy_n(text, N - 1, next_);
  }
  void Text(rtl::StringView text) { next_ = std::copy_n(text.data(), text.size(), next_); }
  void Blanks(size_t count) { next_ += count; }
  // False when a value had a character that the byte table has no byte for.
  bool Complete() const { return complete_; }

 private:
  // A record's value. A line break in it would split the record into two lines of the file, so
  // it is written as a blank.
  void Copy(rtl::StringView value) {
    if constexpr (std::is_same_v<Char, char16_t>) {
      next_ = std::replace_copy_if(value.begin(), value.end(), next_, IsLineBreak, u' ');
    } else {
      // Values are mostly plain ASCII: narrowed in a loop the compiler turns into vector code,
      // and written again through the table when they are not.
      const char16_t* __restrict in = value.data();
      char* __restrict out = next_;
      const size_t size = value.size();
      unsigned combined = 0;
      for (size_t i = 0; i < size; ++i) {
        const char16_t c = in[i];
        combined |= c;
        out[i] = static_cast<char>(c == u'\r' || c == u'\n' ? u' ' : c);
      }
      if (combined >= 0x80) CopyThroughTable(value);
      next_ += value.size();
    }
  }
  // Without branches: in names the ASCII and the other characters alternate unforeseeably.
  void CopyThroughTable(rtl::StringView value) {
    bool missing = false;
    for (size_t i = 0; i < value.size(); ++i) {
      const char16_t c = value[i];
      const char byte = byteOf_[c];
      const bool beyondAscii = c >= 0x80;
      next_[i] = beyondAscii ? byte : next_[i];
      missing |= beyondAscii & (byte == '\0');
    }
    if (missing) complete_ = false;
  }
  static bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

  Char* next_;
  const char* byteOf_;
  bool complete_ = true;
};

// The columns of a billing line, written by out from texts.
template <class Char>
void WriteLine(TLineWriter<Char>& out, const TBillingColumnTexts& texts, rtl::StringView date,
               const std::array<int32_t, kValuesCount>& widths) {
  const auto left = [&](int column) { out.Left(texts[column], widths[column]); };
  const auto right = [&](int column) { out.Right(texts[column], widths[column]); };
  left(colSite);
  right(colSerialNo);
  out.Blanks(16);
  left(colStreet);
  right(colStreetNo1);
  right(colStreetNo2);
  left(colCustomerName);
  left(colLocation);
  right(colAdcValue);
  right(colPreviousReading);
  right(colNewReading);
  right(colConsumption);
  out.Text("0000000000005");
  if (date.empty()) {
    out.Blanks(6);
  } else {
    out.Text(date);
  }
  out.Text("00000");
  out.Blanks(47);
}

// The reading date's column: DDMMYY of the date in the locale's short date form.
void BillingDate(const rtl::String& dateText, char16_t (&digits)[6]) {
  int year, month, day;
  rtl::DecodeDate(rtl::StrToDate(dateText), year, month, day);
  const int parts[3] = {day, month, year % 100};
  for (int i = 0; i < 3; ++i) {
    digits[2 * i] = static_cast<char16_t>(u'0' + parts[i] / 10);
    digits[2 * i + 1] = static_cast<char16_t>(u'0' + parts[i] % 10);
  }
}

}  // namespace

void TBillingRecord::Bind(TDataSet& dataSet) {
  for (int i = 0; i < kBillingFieldCount; ++i)
    fields_[i] = &FieldByName(dataSet, kBillingFieldNames[i]);
  // A new run may have other locale settings.
  lastDateText_.clear();
}

void TBillingRecord::Fetch() {
  columns_ = {};
  for (int i = 0; i < kBillingFieldCount; ++i) current_[i].Fetch(*fields_[i]);

  const TFieldValue& previous = current_[fPreviousReading];
  const TFieldValue& next = current_[fNewReading];
  const TFieldValue& adc = current_[fAdcValue];
  const TFieldValue& site = current_[fSite];
  const int64_t previousReading =
      previous.IsNull() ? 0 : WholeReading(previous, fPreviousReading, site);
  const int64_t newReading = next.IsNull() ? 0 : WholeReading(next, fNewReading, site);
  const int64_t adcValue = adc.IsNull() ? 0 : WholeReading(adc, fAdcValue, site);
  // The difference of two 64-bit readings needs 65 bits; only a positive one is written.
  const uint64_t consumption =
      !next.IsNull() && newReading > previousReading
          ? static_cast<uint64_t>(newReading) - static_cast<uint64_t>(previousReading)
          : 0;

  rtl::String& siteId = storage_[colSite];
  const rtl::StringView siteText = current_[fSite].TextView(siteId);
  if (siteText.data() != siteId.data()) siteId.assign(siteText);
  MakeBillingSiteId(siteId);
  columns_[colSite] = siteId;
  const auto text = [&](int column, int field) {
    columns_[column] = current_[field].TextView(storage_[column]);
  };
  text(colSerialNo, fSerialNo);
  text(colStreet, fStreet);
  text(colStreetNo1, fStreetNo1);
  text(colStreetNo2, fStreetNo2);
  text(colCustomerName, fCustomerName);
  text(colLocation, fLocation);
  columns_[colAdcValue] = Decimal(digits_[0], adcValue);
  columns_[colPreviousReading] = Decimal(digits_[1], previousReading);
  columns_[colNewReading] = Decimal(digits_[2], newReading);
  columns_[colConsumption] = Decimal(digits_[3], consumption);
  const QorVariant& date = current_[fReadingDate].Value();
  if (date.vt == qvtDate) {
    if (date.dblVal != lastDate_ || lastDateText_.empty()) {
      current_[fReadingDate].TextInto(lastDateText_);
      lastDate_ = date.dblVal;
    }
    columns_[colReadingDate] = lastDateText_;
  } else {
    text(colReadingDate, fReadingDate);
  }
}

void TBillingRecord::FillColumns(rtl::TStringList& values) {
  Fetch();
  for (int column = 0; column < kValuesCount; ++column) {
    if (column == 2 || column == 12 || column >= 14) continue;
    values[column].assign(columns_[column]);
  }
}

TBillingLineBuilder::TBillingLineBuilder() {
  const TColumnWidths& widths = ExportColumnWidths();
  std::copy(widths.begin(), widths.end(), widths_.begin());
}

rtl::StringView TBillingLineBuilder::DateColumn(rtl::StringView dateText) {
  if (dateText.empty()) return {};
  if (dateText != lastDateText_) {
    BillingDate(rtl::String(dateText), lastDate_);
    lastDateText_ = dateText;
  }
  return rtl::StringView(lastDate_, 6);
}

void TBillingLineBuilder::Build(const TBillingColumnTexts& texts, rtl::String& line) {
  const rtl::StringView date = DateColumn(texts[colReadingDate]);
  line.resize(kBillingLineLength);
  TLineWriter<char16_t> out(line.data());
  WriteLine(out, texts, date, widths_);
}

void TBillingLineBuilder::Build(const rtl::TStringList& values, rtl::String& line) {
  TBillingColumnTexts texts;
  for (int column = 0; column < kValuesCount; ++column) texts[column] = values[column];
  Build(texts, line);
}

bool TBillingLineBuilder::BuildBytes(const TBillingColumnTexts& texts, const char* byteOf,
                                     char* out) {
  const rtl::StringView date = DateColumn(texts[colReadingDate]);
  TLineWriter<char> writer(out, byteOf);
  WriteLine(writer, texts, date, widths_);
  return writer.Complete();
}

void BuildBillingLine(const rtl::TStringList& values, rtl::String& line) {
  TBillingLineBuilder().Build(values, line);
}

}  // namespace harbel
