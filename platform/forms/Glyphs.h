// The glyph set of detail windows, drawn by code: each picture at 16 × 16 and 32 × 32 on its
// transparent colour (magenta; white for the meter dial), and its disabled form in light greys.
// Image lists name their glyphs ("save", "help"); a backend draws them from here.
#pragma once

#include <vector>

#include "String.h"
#include "forms/GlyphCanvas.h"

namespace rtl {

inline constexpr TRgb kGlyphMagenta{255, 0, 255};
inline constexpr TRgb kGlyphWhite{255, 255, 255};

// The names of the glyph set, in the order of the detail windows' image lists.
const std::vector<String>& GlyphSetNames();
// The transparent colour of a named picture.
TRgb GlyphTransparentColour(StringView name);
// Draws a named picture (one of the glyph set, or the window icon "export_set", or
// "help_small" for screen-tip footers). Raises EInvalidOperation for an unknown name.
TGlyphImage DrawGlyph(StringView name, int size, bool disabled = false);
// The grey form of a picture: every drawn pixel a light grey of its brightness, the
// transparent ones untouched.
TGlyphImage DisabledForm(const TGlyphImage& image);

}  // namespace rtl
