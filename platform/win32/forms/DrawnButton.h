// A child window that works as a push button whose owner draws it: hot while the pointer is over
// it, pressed while the left mouse button is held on it, clicked when the button is let go over
// it. The ribbon's buttons and the caption buttons are made of it.
#pragma once

#include "win32/forms/WindowsHeaders.h"

namespace rtl::win32 {

class TDrawnButton {
 public:
  TDrawnButton(const TDrawnButton&) = delete;
  TDrawnButton& operator=(const TDrawnButton&) = delete;

  HWND Handle() const { return handle_; }
  // Cuts the window off from this object: the window may outlive it.
  void Detach();

  // The window procedure of every class whose windows are drawn buttons.
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  TDrawnButton() = default;
  virtual ~TDrawnButton() = default;

  // Creates the button's window of a registered class, as a child of `parent`.
  void Create(const wchar_t* windowClass, const wchar_t* text, HWND parent);

  virtual void Paint(HDC dc) = 0;
  virtual void Clicked() = 0;

  HWND handle_ = nullptr;
  bool hot_ = false;
  bool pressed_ = false;

 private:
  LRESULT Handle(UINT message, LPARAM lParam);
};

}  // namespace rtl::win32
