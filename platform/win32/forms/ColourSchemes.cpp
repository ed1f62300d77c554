/*
 * Keeps the fixed colour schemes in a table and looks one up by skin name. Every entry shares the
 * same hover and pressed colours. The entries are positional initialisers, so their values must
 * follow the order in which TColourScheme declares its fields.
 */
#include "win32/forms/ColourSchemes.h"

namespace rtl::win32 {

namespace {

// Highlights are warm in every scheme, as users know them from ribbons.
constexpr COLORREF kHoverTop = RGB(255, 245, 204), kHoverBottom = RGB(255, 214, 112);
constexpr COLORREF kHoverBorder = RGB(219, 178, 82);
constexpr COLORREF kDownTop = RGB(252, 203, 133), kDownBottom = RGB(249, 160, 62);
constexpr COLORREF kDownBorder = RGB(170, 118, 60);

// Each entry gives the name, then 19 colours: three for the caption, two for the panel, five for
// the groups, the button text, three hover, three pressed, and the page background and text. The
// first entry is the fallback, so reordering the table changes the default.
const TColourScheme kSchemes[] = {
    {u"Office2007Blue",  RGB(221, 234, 250), RGB(196, 218, 246), RGB(21, 66, 139),
     RGB(219, 232, 248), RGB(193, 215, 243), RGB(232, 241, 252), RGB(208, 225, 247),
     RGB(141, 178, 227), RGB(194, 216, 241), RGB(21, 66, 139),   RGB(21, 66, 139),
     kHoverTop,          kHoverBottom,       kHoverBorder,       kDownTop,
     kDownBottom,        kDownBorder,        RGB(214, 228, 246), RGB(21, 66, 139)},
    {u"Office2007Black", RGB(88, 88, 88),    RGB(46, 46, 46), RGB(255, 255, 255), RGB(83, 83, 83),
     RGB(58, 58, 58),    RGB(104, 104, 104), RGB(72, 72, 72), RGB(40, 40, 40),    RGB(62, 62, 62),
     RGB(235, 235, 235), RGB(255, 255, 255), kHoverTop,       kHoverBottom,       kHoverBorder,
     kDownTop,           kDownBottom,        kDownBorder,     RGB(206, 206, 206), RGB(24, 24, 24)},
    {u"Office2007Silver", RGB(242, 243, 246), RGB(214, 218, 224), RGB(76, 83, 92),
     RGB(238, 240, 243),  RGB(208, 212, 219), RGB(246, 247, 249), RGB(222, 225, 230),
     RGB(164, 170, 181),  RGB(213, 217, 224), RGB(76, 83, 92),    RGB(76, 83, 92),
     kHoverTop,           kHoverBottom,       kHoverBorder,       kDownTop,
     kDownBottom,         kDownBorder,        RGB(231, 233, 237), RGB(60, 66, 74)},
    {u"Office2007Green", RGB(226, 240, 220), RGB(196, 224, 186), RGB(34, 86, 40),
     RGB(221, 238, 214), RGB(186, 218, 174), RGB(236, 246, 232), RGB(206, 230, 198),
     RGB(126, 172, 112), RGB(190, 222, 178), RGB(34, 86, 40),    RGB(34, 86, 40),
     kHoverTop,          kHoverBottom,       kHoverBorder,       kDownTop,
     kDownBottom,        kDownBorder,        RGB(216, 234, 209), RGB(34, 86, 40)},
};

}  // namespace

// Compares the name with each entry in table order and answers the first match.
const TColourScheme& ColourScheme(StringView skinName) {
  for (const TColourScheme& scheme : kSchemes) {
    if (skinName == scheme.name) return scheme;
  }
  // Any name not found gets the first entry. The answer is therefore always a reference into the
  // static table.
  return kSchemes[0];
}

}  // namespace rtl::win32
