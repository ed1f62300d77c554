// Windows that only hold other controls: plain panels, the page control and its pages. Pages
// have no visible tabs: the program switches them, and only the active page is shown.
#pragma once

#include "forms/Pages.h"
#include "win32/forms/NativeControl.h"

namespace rtl::win32 {

class TPanelControl : public TNativeControl {
 public:
  TPanelControl(TFormWindow& form, TWinControl& control, HWND parent);
  bool IsContainer() const override { return true; }
  void Arrange() override;
  // Paints what lies between the child windows.
  virtual void PaintDecorations(HDC) {}

  // The window procedure of every panel window of the backend.
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

class TPageControlView : public TPanelControl {
 public:
  TPageControlView(TFormWindow& form, TPageControl& pages, HWND parent);
  void Changed(const char* property) override;
  void Arrange() override;

 private:
  TPageControl& pages_;
};

class TTabSheetView : public TPanelControl {
 public:
  TTabSheetView(TFormWindow& form, TTabSheet& page, HWND parent);
  bool ShouldShow() const override;

 private:
  TTabSheet& page_;
};

}  // namespace rtl::win32
