// The colours that a skin name stands for: the ribbon's caption strip, panel, groups and button
// highlights, and the background of the window's pages.
#pragma once

#include "String.h"
#include "win32/forms/WindowsHeaders.h"

namespace rtl::win32 {

struct TColourScheme {
  const char16_t* name;
  COLORREF captionTop, captionBottom, captionText;
  COLORREF panelTop, panelBottom;
  COLORREF groupTop, groupBottom, groupBorder, groupCaptionBand, groupCaptionText;
  COLORREF buttonText;
  COLORREF hoverTop, hoverBottom, hoverBorder;
  COLORREF downTop, downBottom, downBorder;
  COLORREF pageBackground, pageText;
};

// The scheme of a skin name: "Office2007Blue", "Office2007Black", "Office2007Silver",
// "Office2007Green"; an empty or unknown name gets the blue one.
const TColourScheme& ColourScheme(StringView skinName);

}  // namespace rtl::win32
