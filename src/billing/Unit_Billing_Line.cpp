#include "Unit_Billing_Line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// Decimal text of a number, or of a negative one's magnitude after a '-', into out, reusing
// out's storage.
void AssignDecimal(rtl::String& out, uint64_t magnitude, bool negative = false) {
  char16_t digits[24];
  char16_t* end = digits + sizeof digits / sizeof digits[0];
  char16_t* p = end;
  do {
    *--p = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) *--p = u'-';
  out.resize(static_cast<size_t>(end - p));
  std::copy(p, end, out.data());
}

void AssignDecimal(rtl::String& out, int64_t value) {
  const bool negative = value < 0;
  AssignDecimal(out, negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value),
                negative);
}

// Writes a billing line into a buffer of the line's length, column after column.
class TLineWriter {
 public:
  explicit TLineWriter(char16_t* line) : next_(line) {}

  // TImportTxtUtils::PadRight: the value cut or filled with blanks on the right.
  void Left(rtl::StringView value, int32_t width) {
    const size_t columns = static_cast<size_t>(width);
    const size_t used = std::min(value.size(), columns);
    Copy(value.substr(0, used));
    next_ = std::fill_n(next_, columns - used, u' ');
  }
  // TImportTxtUtils::PadLeft with the fill '0': the value's last characters, filled with zeros
  // on the left; an empty value gives blanks.
  void Right(rtl::StringView value, int32_t width) {
    const size_t columns = static_cast<size_t>(width);
    if (value.empty()) {
      next_ = std::fill_n(next_, columns, u' ');
    } else if (value.size() >= columns) {
      Copy(value.substr(value.size() - columns));
    } else {
      next_ = std::fill_n(next_, columns - value.size(), u'0');
      Copy(value);
    }
  }
  void Text(rtl::StringView text) { next_ = std::copy_n(text.data(), text.size(), next_); }
  void Blanks(size_t count) { next_ = std::fill_n(next_, count, u' '); }

 private:
  // A record's value. A line break in it would split the record into two lines of the file, so
  // it is written as a blank.
  void Copy(rtl::StringView value) {
    next_ = std::replace_copy_if(
        value.begin(), value.end(), next_, [](char16_t c) { return c == u'\r' || c == u'\n'; },
        u' ');
  }

  char16_t* next_;
};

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

void TBillingRecord::FillColumns(rtl::TStringList& values) {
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

  current_[fSite].TextInto(values[colSite]);
  MakeBillingSiteId(values[colSite]);
  current_[fSerialNo].TextInto(values[colSerialNo]);
  current_[fStreet].TextInto(values[colStreet]);
  current_[fStreetNo1].TextInto(values[colStreetNo1]);
  current_[fStreetNo2].TextInto(values[colStreetNo2]);
  current_[fCustomerName].TextInto(values[colCustomerName]);
  current_[fLocation].TextInto(values[colLocation]);
  AssignDecimal(values[colAdcValue], adcValue);
  AssignDecimal(values[colPreviousReading], previousReading);
  AssignDecimal(values[colNewReading], newReading);
  AssignDecimal(values[colConsumption], consumption);
  const QorVariant& date = current_[fReadingDate].Value();
  if (date.vt == qvtDate && date.dblVal == lastDate_ && !lastDateText_.empty()) {
    values[colReadingDate] = lastDateText_;
  } else {
    current_[fReadingDate].TextInto(values[colReadingDate]);
    lastDate_ = date.vt == qvtDate ? date.dblVal : 0;
    if (date.vt == qvtDate)
      lastDateText_ = values[colReadingDate];
    else
      lastDateText_.clear();
  }
}

void TBillingLineBuilder::Build(const rtl::TStringList& values, rtl::String& line) {
  const rtl::String& dateText = values[colReadingDate];
  if (!dateText.empty() && dateText != lastDateText_) {
    BillingDate(dateText, lastDate_);
    lastDateText_ = dateText;
  }
  const TColumnWidths& widths = ExportColumnWidths();
  line.resize(kBillingLineLength);
  TLineWriter out(line.data());
  const auto left = [&](int column) { out.Left(values[column], widths[column]); };
  const auto right = [&](int column) { out.Right(values[column], widths[column]); };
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
  out.Text(std::u16string_view(u"0000000000005", 13));
  if (dateText.empty()) {
    out.Blanks(6);
  } else {
    out.Text(rtl::StringView(lastDate_, 6));
  }
  out.Text(std::u16string_view(u"00000", 5));
  out.Blanks(47);
}

void BuildBillingLine(const rtl::TStringList& values, rtl::String& line) {
  TBillingLineBuilder().Build(values, line);
}

}  // namespace harbel
