// The billing line of an arbitrary reading record, written as the export writes it and read back
// by the import plug-in, gives back each field as the line can carry it: a text column trimmed
// and cut to its width (the first characters of a left-aligned column, the last ones of a
// right-aligned one, which is filled with "0"), each character as the code page holds it, a
// line break as a space; the site id in the host form; a house number without its leading zeros;
// a reading as the whole number of its last six characters. A record that the export rejects is
// the billing line target's business and is skipped here. A mismatch aborts the run.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "CodePage.h"
#include "Exception.h"
#include "FuzzedReadingRecord.h"
#include "StringList.h"
#include "SysUtils.h"
#include "Unit_Billing_Line.h"
#include "Unit_Billing_SiteId.h"
#include "Unit_DataSetFields.h"
#include "Unit_Export_EncodedLines.h"
#include "Unit_PluginImport1HarbelText.h"

namespace {

// Names the broken rule before the run ends, so a finding says which field came back wrong.
#define Require(condition) \
  ((condition) ? void() : (std::fprintf(stderr, "broken: %s\n", #condition), std::abort()))

std::string g_folder;  // removed at exit
const char16_t kFileName[] = u"billing.txt";

enum FieldIndex {
  fSite,
  fSerialNo,
  fStreet,
  fStreetNo1,
  fStreetNo2,
  fName,
  fLocation,
  fAdc,
  fPrevious
};

// A piece of a line as the billing file carries it, trimmed as the import trims a column: a line
// break as a blank, each character as the code page holds it (a piece is encoded as a whole, so
// that a pair of surrogates stays one character where the page holds it).
rtl::String CarriedText(const rtl::AnsiCodePage& page, rtl::StringView text) {
  rtl::String piece(text);
  std::replace_if(
      piece.begin(), piece.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
  return rtl::Trim(page.Decode(page.Encode(piece)));
}

rtl::String LeftColumn(const rtl::AnsiCodePage& page, rtl::StringView text, size_t width) {
  return CarriedText(page, text.substr(0, width));
}

rtl::String RightColumn(const rtl::AnsiCodePage& page, rtl::StringView text, size_t width) {
  if (text.size() >= width) return CarriedText(page, text.substr(text.size() - width));
  if (text.empty()) return rtl::String();
  return CarriedText(page, rtl::String(width - text.size(), u'0') + rtl::String(text));
}

rtl::String HostSiteId(const rtl::String& billingSiteId) {
  if (billingSiteId.size() < 12) return billingSiteId;
  return billingSiteId.substr(0, 4) + u"-" + billingSiteId.substr(4, 4) + u"-" +
         billingSiteId.substr(8, 4);
}

rtl::String BillingSiteId(const rtl::String& hostSiteId) {
  if (hostSiteId.size() < 10 || hostSiteId[4] != u'-' || hostSiteId[9] != u'-') return hostSiteId;
  return hostSiteId.substr(0, 4) + hostSiteId.substr(5, 4) + hostSiteId.substr(10, 4);
}

// The whole number that a reading field holds when that is beyond doubt: null counts as 0, and
// numbers are truncated when they fit any integer width the export may use.
std::optional<int64_t> WholeReading(const QorVariant& value) {
  if (value.vt == qvtNull || value.vt == qvtEmpty) return 0;
  if (value.vt == qvtInteger) return value.intVal;
  if (value.vt == qvtDouble && std::fabs(value.dblVal) < 2147483648.0)
    return static_cast<int64_t>(std::trunc(value.dblVal));
  return std::nullopt;
}

// What the import reads from a reading column of six characters holding n's decimal text: the
// number when the column is an optional sign and digits, else nothing (the line fails).
std::optional<double> ReadBack(int64_t n) {
  const std::string digits = std::to_string(n);
  std::string column = digits.size() >= 6 ? digits.substr(digits.size() - 6)
                                          : std::string(6 - digits.size(), '0') + digits;
  const size_t first = column[0] == '-' ? 1 : 0;
  if (column.find('-', first) != std::string::npos || first == column.size()) return std::nullopt;
  return std::stod(column);
}

rtl::String TextOf(const QorVariant& value) {
  Require(value.vt == qvtString || value.vt == qvtEmpty);
  return value.vt == qvtString ? rtl::String(value.strVal, QorBStrLength(value.strVal))
                               : rtl::String();
}

void RequireText(const QorVariant& value, const rtl::String& expected) {
  Require(TextOf(value) == expected);
}

// A house number: the column's text without its leading zeros, null when nothing is left.
void RequireHouseNumber(const QorVariant& value, const rtl::String& column) {
  const size_t first = column.find_first_not_of(u'0');
  if (first == rtl::String::npos) {
    Require(value.vt == qvtNull);
  } else {
    RequireText(value, column.substr(first));
  }
}

void WriteFile(const std::string& name, const harbel::TEncodedLines& lines) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  Require(file != nullptr);
  for (std::string_view block : lines.Blocks())
    Require(std::fwrite(block.data(), 1, block.size(), file) == block.size());
  Require(std::fclose(file) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/fuzz-round-trip-XXXXXX";
  Require(mkdtemp(folder) != nullptr);
  g_folder = folder;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::vector<int>& codePages = rtl::SupportedCodePages();
  Require(rtl::AnsiCodePage::SetSystem(
      codePages[input.ConsumeIntegralInRange<size_t>(0, codePages.size() - 1)]));
  const rtl::AnsiCodePage& page = rtl::AnsiCodePage::System();
  rtl::SetFormatSettings(FuzzedReadingRecord::DrawSettings(input));
  FuzzedReadingRecord record(input);

  harbel::TBillingRecord billing;
  billing.Bind(record);
  rtl::TStringList values;
  values.Resize(harbel::kValuesCount);
  rtl::String line;
  try {
    billing.FillColumns(values);
    harbel::BuildBillingLine(values, line);
  } catch (const rtl::Exception&) {
    return 0;
  }
  harbel::TEncodedLines lines(page);
  lines.Add(line);
  const std::string bytes(lines.Blocks().at(0));
  // A line that begins with the bytes of a byte-order mark (a site id "ÿþ" in Windows-1252)
  // would read back as another encoding; the export refuses it as a file's first line.
  for (std::string_view mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
    if (bytes.starts_with(mark)) return 0;
  }
  const std::string fileName = g_folder + "/billing.txt";
  WriteFile(fileName, lines);

  // The field texts as the dataset gives them.
  rtl::String texts[harbel::kBillingFieldCount];
  for (int i = 0; i < harbel::kBillingFieldCount; ++i) {
    harbel::TFieldValue value;
    value.Fetch(*record.FindField(harbel::kBillingFieldNames[i]));
    value.TextInto(texts[i]);
  }

  harbel::TPluginImport1HarbelText import;
  TImportParams params{};
  params.Folder.vt = qvtString;
  const rtl::String folder = rtl::Utf8ToString(g_folder);
  params.Folder.strVal = QorBStrAlloc(folder.data(), static_cast<uint32_t>(folder.size()));
  params.FileName.vt = qvtString;
  params.FileName.strVal = QorBStrAlloc(kFileName, sizeof kFileName / 2 - 1);
  Require(import.OpenSource(&params));
  QorVariantClear(&params.Folder);
  QorVariantClear(&params.FileName);
  Require(import.GetRecordCount() == 1);

  QorVariant got[11];
  for (QorVariant& value : got) QorVariantInit(&value);
  const bool read = import.ReadRecord(got);

  const std::optional<int64_t> adc = WholeReading(record.Value(fAdc));
  const std::optional<int64_t> previous = WholeReading(record.Value(fPrevious));
  const std::optional<double> adcBack = adc ? ReadBack(*adc) : std::nullopt;
  const std::optional<double> previousBack = previous ? ReadBack(*previous) : std::nullopt;
  if (!read) {
    // Only a reading column that cannot hold its number fails the line.
    Require((adc && !adcBack) || (previous && !previousBack) || !adc || !previous);
  } else {
    Require(!(adc && !adcBack) && !(previous && !previousBack));
    const rtl::String site = HostSiteId(LeftColumn(page, BillingSiteId(texts[fSite]), 12));
    RequireText(got[0], site);
    const rtl::String serialNo = RightColumn(page, texts[fSerialNo], 8);
    RequireText(got[1], serialNo);
    RequireText(got[10], serialNo);
    RequireText(got[2], LeftColumn(page, texts[fStreet], 16));
    RequireHouseNumber(got[3], RightColumn(page, texts[fStreetNo1], 4));
    RequireHouseNumber(got[4], RightColumn(page, texts[fStreetNo2], 5));
    RequireText(got[5], LeftColumn(page, texts[fName], 27));
    RequireText(got[6], LeftColumn(page, texts[fLocation], 40));
    Require(got[7].vt == qvtDouble && got[8].vt == qvtDouble);
    if (adcBack) Require(got[7].dblVal == *adcBack);
    if (previousBack) Require(got[8].dblVal == *previousBack);
    RequireText(got[9], u"m3");
  }
  for (QorVariant& value : got) QorVariantClear(&value);
  return 0;
}
