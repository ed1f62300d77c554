// Builds the billing line of one reading record with arbitrary field values, as the export run
// does (the values list filled from the record, then the line built from it). Either the line is
// exactly 223 characters with the fixed columns in place and only digits and signs in the
// number columns, or the record fails with one of the platform's errors and a message. The line
// written straight as Windows-1252 bytes is the line encoded. Any other exception escapes and
// ends the run, as do the sanitizers' findings.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CodePage.h"
#include "Exception.h"
#include "FuzzedReadingRecord.h"
#include "StringList.h"
#include "SysUtils.h"
#include "Unit_Billing_Line.h"
#include "Unit_Export_EncodedLines.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool AllOf(rtl::StringView text, bool (*accepted)(char16_t)) {
  for (char16_t c : text) {
    if (!accepted(c)) return false;
  }
  return true;
}

bool IsDigitOrSign(char16_t c) {
  return (c >= u'0' && c <= u'9') || c == u'-';
}

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

void CheckLine(const rtl::String& line) {
  Require(line.size() == harbel::kBillingLineLength);
  const rtl::StringView view(line);
  // Columns 2, 12, 14 and 15 are fixed, whatever the record and the values list hold.
  Require(view.substr(20, 16) == std::u16string(16, u' '));
  Require(view.substr(152, 13) == u"0000000000005");
  Require(view.substr(171, 5) == u"00000");
  Require(view.substr(176) == std::u16string(47, u' '));
  // Readings and consumption are whole numbers, the consumption never negative.
  Require(AllOf(view.substr(128, 18), IsDigitOrSign));
  Require(AllOf(view.substr(146, 6), IsDigit));
  const rtl::StringView date = view.substr(165, 6);
  Require(date == u"      " || AllOf(date, IsDigit));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  rtl::SetFormatSettings(FuzzedReadingRecord::DrawSettings(input));
  FuzzedReadingRecord record(input);
  // What the list holds in the columns that the record does not fill must not matter.
  rtl::TStringList values;
  values.Resize(harbel::kValuesCount);
  for (int column : {2, 12, 14, 15}) values[column] = FuzzedReadingRecord::DrawText(input);

  harbel::TBillingRecord billing;
  billing.Bind(record);
  harbel::TBillingLineBuilder builder;
  rtl::String line;
  try {
    billing.FillColumns(values);
    builder.Build(values, line);
  } catch (const rtl::Exception& e) {
    Require(!e.Message().empty());
    return 0;
  }
  CheckLine(line);

  const rtl::AnsiCodePage& windows1252 = *rtl::AnsiCodePage::Get(1252);
  static harbel::TEncodedLines tableOwner(windows1252);
  std::string bytes(harbel::kBillingLineLength, '\0');
  if (harbel::TBillingLineBuilder().BuildBytes(billing.Columns(), tableOwner.SingleByteTable(),
                                               bytes.data()))
    Require(bytes == windows1252.Encode(line));
  return 0;
}
