// Fixed-width billing columns: the splitter and the two column fillers.
#pragma once

#include <cstdint>

#include "String.h"
#include "StringList.h"
#include "Unit_Billing_Columns.h"

namespace harbel {

class TImportTxtUtils {
 public:
  TImportTxtUtils() = delete;

  // Replaces fields by one field per width: the line's characters at that column (as
  // far as the line reaches), with characters of code 32 or less trimmed from both ends.
  static void SplitLine(rtl::StringView line, const TColumnWidths& widths,
                        rtl::TStringList& fields);
  // The same fields as views into line, for the first `count` widths only: fields[0..count).
  static void SplitLineViews(rtl::StringView line, const int32_t* widths, size_t count,
                             rtl::StringView* fields);
  // The value left-aligned in `width` columns: blanks appended, or cut on the right.
  static rtl::String PadRight(rtl::StringView value, int32_t width);
  // The value right-aligned in `width` columns: `fill` prepended (a space whatever `fill` is
  // when the value is empty), or its last `width` characters.
  static rtl::String PadLeft(rtl::StringView value, int32_t width, char16_t fill);
};

}  // namespace harbel
