// The system's minimise, maximise (restore) and close buttons for a window whose ribbon draws
// the caption: child windows at the right end of the ribbon's caption strip that send the window
// the system commands its own caption buttons would. They carry the names "CaptionMinimize",
// "CaptionMaximize" and "CaptionClose" as the controls carry theirs.
#pragma once

#include "win32/forms/DrawnButton.h"

namespace rtl::win32 {

class TRibbonView;

class TCaptionButton : public TDrawnButton {
 public:
  enum class Kind { Minimize, Maximize, Close };
  TCaptionButton(TRibbonView& ribbon, Kind kind);
  ~TCaptionButton() override;

 private:
  void Paint(HDC dc) override;
  // Sends the form the system command of the button.
  void Clicked() override;
  void DrawSymbol(HDC dc, const RECT& area, COLORREF colour) const;

  TRibbonView& ribbon_;
  Kind kind_;
};

}  // namespace rtl::win32
