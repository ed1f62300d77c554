// The system's minimise, maximise (restore) and close buttons for a window whose ribbon draws
// the caption: child windows at the right end of the ribbon's caption strip that send the window
// the system commands its own caption buttons would. They carry the names "CaptionMinimize",
// "CaptionMaximize" and "CaptionClose" as the controls carry theirs.
#pragma once

#include "win32/forms/WindowsHeaders.h"

namespace rtl::win32 {

class TRibbonView;

class TCaptionButton {
 public:
  enum class Kind { Minimize, Maximize, Close };
  TCaptionButton(TRibbonView& ribbon, Kind kind);
  ~TCaptionButton();
  TCaptionButton(const TCaptionButton&) = delete;
  TCaptionButton& operator=(const TCaptionButton&) = delete;

  HWND Handle() const { return handle_; }
  void Detach();

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT Handle(UINT message, LPARAM lParam);
  void Paint(HDC dc);
  void DrawSymbol(HDC dc, const RECT& area, COLORREF colour) const;
  void Run();

  TRibbonView& ribbon_;
  Kind kind_;
  HWND handle_ = nullptr;
  bool hot_ = false;
  bool pressed_ = false;
};

}  // namespace rtl::win32
