/*
 * Runs the shared window procedure of the drawn buttons. At creation the object pointer is stored
 * in the window's user data, and later messages find the object there and go to Handle. Handle
 * keeps the hot and pressed flags, repaints on every change, and calls Clicked when the button is
 * released inside the window. Detach clears the user data, after which the window gets only
 * default handling.
 */
#include "win32/forms/DrawnButton.h"

#include "Application.h"
#include "win32/forms/FormWindow.h"
#include "win32/forms/NativeControl.h"

namespace rtl::win32 {

void TDrawnButton::Create(const wchar_t* windowClass, const wchar_t* text, HWND parent) {
  // The window starts with zero size at the origin, and its owner places it later. `this` becomes
  // lpCreateParams, which WindowProc stores during creation.
  handle_ = ::CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                              nullptr, ModuleInstance(), this);
  if (!handle_) RaiseLastWindowError();
}

void TDrawnButton::Detach() {
  if (!handle_) return;
  ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  UntagWindow(handle_);
}

LRESULT CALLBACK TDrawnButton::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Storing the creating object here lets this message and every later one reach it.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TDrawnButton*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  // CreateWindowExW has not returned yet during the creation messages, so handle_ is filled in
  // here for Handle to use.
  if (!self->handle_) self->handle_ = window;
  LRESULT result = 0;
  bool handled = true;
  Application().RunHandler([&] {
    result = self->Handle(message, lParam);
    // An answer of -1 from Handle means the message was not handled, and none of the handled cases
    // returns -1.
    handled = result != -1;
  });
  return handled ? result : ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TDrawnButton::Handle(UINT message, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(handle_, &paint);
      Paint(dc);
      ::EndPaint(handle_, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEMOVE:
      // Asks for one WM_MOUSELEAVE per visit. The request is renewed on each entry because the
      // leave notification ends the tracking.
      if (!hot_) {
        hot_ = true;
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, handle_, 0};
        ::TrackMouseEvent(&track);
        ::InvalidateRect(handle_, nullptr, FALSE);
      }
      return 0;
    case WM_MOUSELEAVE:
      hot_ = false;
      ::InvalidateRect(handle_, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
      pressed_ = true;
      hot_ = true;
      ::SetCapture(handle_);
      ::InvalidateRect(handle_, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP: {
      // A release without a press on this button is ignored.
      if (!pressed_) return 0;
      pressed_ = false;
      ::ReleaseCapture();
      RECT area;
      ::GetClientRect(handle_, &area);
      // Coordinates are signed 16-bit values; under capture the pointer may be left of or above
      // the button, which gives a negative x or y.
      const POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const bool inside = ::PtInRect(&area, at) != FALSE;
      // Hot only while the pointer is really there (a click may come without it).
      POINT pointer;
      hot_ = ::GetCursorPos(&pointer) && ::WindowFromPoint(pointer) == handle_;
      ::InvalidateRect(handle_, nullptr, FALSE);
      // Only a release inside the client area clicks; releasing outside cancels the click.
      if (inside) Clicked();
      return 0;
    }
    default:
      return -1;
  }
}

}  // namespace rtl::win32
