/*
 * Reads the billing fields of a data-set row into a values list and lays those values out as one
 * fixed-width billing line. Bind resolves each field by name once and must come before
 * FillColumns. FillColumns fetches the current row, derives the readings and the consumption, and
 * writes the text of each column. BuildBillingLine pads each value to its width from
 * ExportColumnWidths and inserts the fixed filler between columns.
 */
#include "Unit_Export_BillingLine.h"

#include <cmath>
#include <cstdint>

#include "Exception.h"
#include "SysUtils.h"
#include "Unit_Import_TxtUtils.h"
#include "Unit_PluginExport1HarbelText.h"

namespace harbel {

// Names in FieldIndex order; Bind pairs each name with its field slot by position.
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

// Truncation toward zero as the platform does it: a value outside the 64-bit range is an invalid
// floating-point operation.
int64_t TruncToInt64(double value) {
  const double truncated = std::trunc(value);
  // The negated test also rejects NaN. The range runs from -2^63 inclusive to 2^63 exclusive.
  if (!(truncated >= -9223372036854775808.0 && truncated < 9223372036854775808.0)) {
    throw rtl::Exception(u"Invalid floating point operation");
  }
  return static_cast<int64_t>(truncated);
}

// Assigning the truncated value to a 32-bit integer keeps its low 32 bits, as the platform does.
int32_t TruncToInt32(double value) {
  // Example: 4294967297.0 gives 1, and 2147483648.0 gives -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(TruncToInt64(value))));
}

// Decimal text of value into out, reusing out's storage.
void AssignDecimal(rtl::String& out, int64_t value) {
  // Twenty-four units hold the 19 digits of any int64 plus a sign.
  char16_t digits[24];
  char16_t* end = digits + sizeof digits / sizeof digits[0];
  char16_t* p = end;
  // The magnitude is formed in unsigned arithmetic, so the most negative int64 gives 2^63 without
  // overflow.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    *--p = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = u'-';
  out.assign(p, end);
}

// The reading date's column: DDMMYY, or six blanks when there is no date.
std::u16string_view BillingDate(const rtl::String& dateText, char16_t (&buffer)[6]) {
  if (dateText.empty()) return u"      ";
  int year, month, day;
  rtl::DecodeDate(rtl::StrToDate(dateText), year, month, day);
  // Day, month and two-digit year, each written as two digits.
  const int parts[3] = {day, month, year % 100};
  for (int i = 0; i < 3; ++i) {
    buffer[2 * i] = static_cast<char16_t>(u'0' + parts[i] / 10);
    buffer[2 * i + 1] = static_cast<char16_t>(u'0' + parts[i] % 10);
  }
  return std::u16string_view(buffer, 6);
}

}  // namespace

void TBillingRecord::Bind(TDataSet& dataSet) {
  for (int i = 0; i < kBillingFieldCount; ++i)
    fields_[i] = &FieldByName(dataSet, kBillingFieldNames[i]);
}

void TBillingRecord::FillColumns(rtl::TStringList& values) {
  for (int i = 0; i < kBillingFieldCount; ++i) current_[i].Fetch(*fields_[i]);

  const TFieldValue& previous = current_[fPreviousReading];
  const TFieldValue& next = current_[fNewReading];
  const TFieldValue& adc = current_[fAdcValue];
  const int32_t previousReading = previous.IsNull() ? 0 : TruncToInt32(previous.AsFloat());
  const int32_t newReading = next.IsNull() ? 0 : TruncToInt32(next.AsFloat());
  const int64_t adcValue = adc.IsNull() ? 0 : TruncToInt64(adc.AsFloat());
  // A null reading counts as 0, and a null new reading gives consumption 0. The difference is
  // taken in 64 bits, so two 32-bit readings cannot overflow it.
  const int64_t consumption = next.IsNull() ? 0 : int64_t{newReading} - previousReading;

  current_[fSite].TextInto(values[colSite]);
  values[colSite] = BillingSiteId(values[colSite]);
  current_[fSerialNo].TextInto(values[colSerialNo]);
  current_[fStreet].TextInto(values[colStreet]);
  current_[fStreetNo1].TextInto(values[colStreetNo1]);
  current_[fStreetNo2].TextInto(values[colStreetNo2]);
  current_[fCustomerName].TextInto(values[colCustomerName]);
  current_[fLocation].TextInto(values[colLocation]);
  AssignDecimal(values[colAdcValue], adcValue);
  AssignDecimal(values[colPreviousReading], previousReading);
  AssignDecimal(values[colNewReading], newReading);
  // Negative consumption is written as 0. For example, previous 120 and new 150 give 30, while
  // previous 150 and new 120 give 0.
  AssignDecimal(values[colConsumption], consumption > 0 ? consumption : 0);
  current_[fReadingDate].TextInto(values[colReadingDate]);
}

void BuildBillingLine(const rtl::TStringList& values, rtl::String& line) {
  using Txt = TImportTxtUtils;
  // The returned date view points into this buffer, so the buffer must outlive every use of date.
  char16_t dateBuffer[6];
  const std::u16string_view date = BillingDate(values[colReadingDate], dateBuffer);
  const TColumnWidths& widths = ExportColumnWidths();
  // Cleared first, so the caller can reuse one string for every line.
  line.clear();
  line += Txt::PadRight(values[colSite], widths[colSite]);
  // Text columns are padded on the right with blanks; numeric columns are padded on the left with
  // zeros.
  line += Txt::PadLeft(values[colSerialNo], widths[colSerialNo], u'0');
  line.append(16, u' ');
  line += Txt::PadRight(values[colStreet], widths[colStreet]);
  line += Txt::PadLeft(values[colStreetNo1], widths[colStreetNo1], u'0');
  line += Txt::PadLeft(values[colStreetNo2], widths[colStreetNo2], u'0');
  line += Txt::PadRight(values[colCustomerName], widths[colCustomerName]);
  line += Txt::PadRight(values[colLocation], widths[colLocation]);
  line += Txt::PadLeft(values[colAdcValue], widths[colAdcValue], u'0');
  line += Txt::PadLeft(values[colPreviousReading], widths[colPreviousReading], u'0');
  line += Txt::PadLeft(values[colNewReading], widths[colNewReading], u'0');
  line += Txt::PadLeft(values[colConsumption], widths[colConsumption], u'0');
  line += u"0000000000005";
  line += date;
  line += u"00000";
  line.append(47, u' ');
}

}  // namespace harbel
