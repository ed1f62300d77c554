// Decodes arbitrary bytes as a billing file and splits every line with both width tables.
// Besides the sanitizers' findings, a decoded line holding a line break or a field that breaks
// the splitter's guarantees aborts the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "StringList.h"
#include "TextFile.h"
#include "Unit_Billing_Columns.h"
#include "Unit_Billing_TxtUtils.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsTrimmed(rtl::StringView field) {
  return field.empty() || (field.front() > u' ' && field.back() > u' ');
}

void SplitAndCheck(rtl::StringView line, const harbel::TColumnWidths& widths,
                   rtl::TStringList& fields) {
  harbel::TImportTxtUtils::SplitLine(line, widths, fields);
  Require(fields.Count() == static_cast<int>(widths.size()));
  size_t start = 0;
  for (int column = 0; column < fields.Count(); ++column) {
    const rtl::String& field = fields[column];
    const size_t width = static_cast<size_t>(widths[static_cast<size_t>(column)]);
    Require(field.size() <= width && IsTrimmed(field));
    if (!field.empty())
      Require(start < line.size() && line.substr(start, width).find(field) != rtl::String::npos);
    start += width;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rtl::TextLines lines =
      rtl::TextLines::FromBytes(std::string(reinterpret_cast<const char*>(data), size));
  rtl::String line;
  rtl::TStringList fields;
  for (size_t i = 0; i < lines.Count(); ++i) {
    lines.LineInto(i, line);
    Require(line.find_first_of(u"\r\n") == rtl::String::npos);
    SplitAndCheck(line, harbel::ImportColumnWidths(), fields);
    SplitAndCheck(line, harbel::ExportColumnWidths(), fields);
  }
  return 0;
}
