// A window whose ribbon draws the caption: the client area reaches up to the window's top edge,
// so the system draws only the side and bottom frame, and the ribbon's caption strip does what
// the system's caption did (moving, the system menu, a double click maximises, the top edge
// resizes).
#pragma once

#include "win32/forms/WindowsHeaders.h"

namespace rtl::win32 {

// WM_NCCALCSIZE: the system's client area with its top moved up to the window's top edge. A
// maximised window hangs its frame over the screen's edges, so its top keeps that much inset.
LRESULT CalcClientWithoutCaption(HWND window, WPARAM wParam, LPARAM lParam);

struct TCaptionStrip {
  int height;         // of the strip, from the client area's top
  int systemMenuEnd;  // the window icon, which opens the system menu, ends here
  int resizeBorder;   // the top edge that resizes a window that is not maximised
};

// WM_NCHITTEST: the system's answer, where it says "client" the strip's own parts.
LRESULT HitTestOwnCaption(HWND window, LPARAM screenPoint, const TCaptionStrip& strip);

}  // namespace rtl::win32
