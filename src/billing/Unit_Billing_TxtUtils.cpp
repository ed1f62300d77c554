#include "Unit_Billing_TxtUtils.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace harbel {

namespace {

bool IsBlankOrControl(char16_t c) {
  return c <= u' ';
}

// Whether the four code units before `end` are all blanks or controls, tested together.
bool FourBlanksBefore(const char16_t* end) {
  uint64_t units;
  std::memcpy(&units, end - 4, sizeof units);
  constexpr uint64_t kLow15 = 0x7FFF7FFF7FFF7FFF;
  constexpr uint64_t kHighBits = 0x8000800080008000;
  // A unit of 0x21 or more gets its top bit set, by the addition or already.
  return (((units & kLow15) + 0x7FDF7FDF7FDF7FDF) | units) & kHighBits ? false : true;
}

}  // namespace

void TImportTxtUtils::SplitLineViews(rtl::StringView line, const int32_t* widths, size_t count,
                                     rtl::StringView* fields) {
  const char16_t* const text = line.data();
  // Column bounds are clamped to the line, so no sum of widths can overflow.
  size_t start = 0;
  for (size_t column = 0; column < count; ++column) {
    // A width of zero or less is an empty column that takes no room.
    const size_t width = widths[column] > 0 ? static_cast<size_t>(widths[column]) : 0;
    const size_t end = width < line.size() - start ? start + width : line.size();
    size_t first = start;
    size_t last = end;
    while (first < last && IsBlankOrControl(text[first])) ++first;
    while (last - first >= 4 && FourBlanksBefore(text + last)) last -= 4;
    while (last > first && IsBlankOrControl(text[last - 1])) --last;
    fields[column] = rtl::StringView(text + first, last - first);
    start = end;
  }
}

// The field list is resized rather than cleared so that its strings keep their storage from the
// previous line: the import splits every line of a file into the same list.
void TImportTxtUtils::SplitLine(rtl::StringView line, const TColumnWidths& widths,
                                rtl::TStringList& fields) {
  std::vector<rtl::StringView> views(widths.size());
  SplitLineViews(line, widths.data(), widths.size(), views.data());
  fields.Resize(widths.size());
  for (size_t column = 0; column < views.size(); ++column)
    fields[static_cast<int>(column)].assign(views[column]);
}

rtl::String TImportTxtUtils::PadRight(rtl::StringView value, int32_t width) {
  if (width <= 0) return {};
  const size_t columnWidth = static_cast<size_t>(width);
  if (value.size() >= columnWidth) return rtl::String(value.substr(0, columnWidth));
  rtl::String result(value);
  result.append(columnWidth - value.size(), u' ');
  return result;
}

rtl::String TImportTxtUtils::PadLeft(rtl::StringView value, int32_t width, char16_t fill) {
  if (width <= 0) return {};
  const size_t columnWidth = static_cast<size_t>(width);
  if (value.size() >= columnWidth) return rtl::String(value.substr(value.size() - columnWidth));
  // An empty column is left blank rather than filled with zeros.
  if (value.empty()) fill = u' ';
  rtl::String result(columnWidth - value.size(), fill);
  result.append(value);
  return result;
}

}  // namespace harbel
