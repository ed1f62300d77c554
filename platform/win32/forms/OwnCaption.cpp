/*
 * Answers the two non-client messages that let the client area, and with it the ribbon, take the
 * place of the system caption. Each handler starts from DefWindowProcW's answer and then adjusts
 * only the top of the window.
 */
#include "win32/forms/OwnCaption.h"

namespace rtl::win32 {

LRESULT CalcClientWithoutCaption(HWND window, WPARAM wParam, LPARAM lParam) {
  // With wParam set, lParam points to NCCALCSIZE_PARAMS, whose first rectangle is the proposed
  // window rectangle; otherwise it points to a single RECT.
  RECT* client = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                        : reinterpret_cast<RECT*>(lParam);
  const RECT proposed = *client;
  const LRESULT result = ::DefWindowProcW(window, WM_NCCALCSIZE, wParam, lParam);
  // The default side and bottom frame are kept and the top is restored. When maximised, the same
  // inset the sides got (say 8 pixels) is added at the top as well, so the client area does not
  // start above the visible screen.
  client->top = proposed.top;
  if (::IsZoomed(window)) client->top += client->left - proposed.left;
  return result;
}

LRESULT HitTestOwnCaption(HWND window, LPARAM screenPoint, const TCaptionStrip& strip) {
  const LRESULT hit = ::DefWindowProcW(window, WM_NCHITTEST, 0, screenPoint);
  if (hit != HTCLIENT) return hit;
  POINT point = {static_cast<short>(LOWORD(screenPoint)), static_cast<short>(HIWORD(screenPoint))};
  ::ScreenToClient(window, &point);
  RECT client;
  ::GetClientRect(window, &client);
  // The top resize band now lies inside the client area, so it is tested here; within twice its
  // width of either side it resizes from the corner.
  if (!::IsZoomed(window) && point.y < strip.resizeBorder) {
    if (point.x < 2 * strip.resizeBorder) return HTTOPLEFT;
    if (point.x >= client.right - 2 * strip.resizeBorder) return HTTOPRIGHT;
    return HTTOP;
  }
  if (point.y >= strip.height) return HTCLIENT;
  // Inside the strip, the icon's width opens the system menu and the rest moves the window.
  return point.x < strip.systemMenuEnd ? HTSYSMENU : HTCAPTION;
}

}  // namespace rtl::win32
