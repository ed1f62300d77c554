/*
 * Each width table is built on its first call and kept in a namespace-scope pointer, so later
 * calls return the same vector.
 */
#include "Unit_Billing_Columns.h"

#include <memory>

namespace harbel {

namespace {
std::unique_ptr<TColumnWidths> g_importWidths;
std::unique_ptr<TColumnWidths> g_exportWidths;
}  // namespace

const TColumnWidths& ImportColumnWidths() {
  if (!g_importWidths)
    g_importWidths = std::make_unique<TColumnWidths>(
        TColumnWidths{12, 8, 16, 16, 4, 5, 27, 40, 6, 6, 6, 6, 13, 6, 5});
  return *g_importWidths;
}

const TColumnWidths& ExportColumnWidths() {
  // The import table's 15 widths (176 characters) plus 47 for the trailing blank area: 223, the
  // billing line's length.
  if (!g_exportWidths)
    g_exportWidths = std::make_unique<TColumnWidths>(
        TColumnWidths{12, 8, 16, 16, 4, 5, 27, 40, 6, 6, 6, 6, 13, 6, 5, 47});
  return *g_exportWidths;
}

}  // namespace harbel
