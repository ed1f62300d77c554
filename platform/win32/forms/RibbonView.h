// The ribbon, drawn by the backend: a caption strip with the quick-access toolbar and the
// window's caption, and below it the groups of the first tab (tab headers are not shown), each a
// framed box with its caption at the bottom holding large buttons (32-pixel glyph, caption
// below) and small buttons (16-pixel glyph, caption beside, three to a column). Colours follow
// the ribbon's colour scheme. When the ribbon draws the window's caption, the strip starts with
// the window's icon and ends with the system's caption buttons. Every button is a child window of
// its own that carries its caption as window text, shows hover and pressed states, and a screen tip
// as its tooltip. Every button has a key tip: Alt shows them, and Alt with the key (or the key
// after Alt alone) runs the button: digits for the quick-access toolbar, letters of the captions
// for the groups.
#pragma once

#include <memory>
#include <vector>

#include "forms/Ribbon.h"
#include "win32/forms/CaptionButtons.h"
#include "win32/forms/ColourSchemes.h"
#include "win32/forms/DrawnButton.h"
#include "win32/forms/NativeControl.h"

namespace rtl::win32 {

class TRibbonView;

class TRibbonButton : public TDrawnButton {
 public:
  enum class Kind { QuickAccess, Large, Small };
  TRibbonButton(TRibbonView& ribbon, TBarItem& item, Kind kind);
  ~TRibbonButton() override;

  TBarItem& Item() const { return item_; }
  Kind ButtonKind() const { return kind_; }
  // The width the button wants.
  int PreferredWidth() const;
  wchar_t KeyTip() const { return keyTip_; }
  void SetKeyTip(wchar_t key) { keyTip_ = key; }
  void Refresh();

 private:
  void Paint(HDC dc) override;
  // Runs the item's click when it is enabled.
  void Clicked() override;
  void PaintKeyTip(HDC dc, const RECT& area);
  String TipHeader() const;
  String TipText() const;

  TRibbonView& ribbon_;
  TBarItem& item_;
  Kind kind_;
  HWND tooltip_ = nullptr;
  wchar_t keyTip_ = 0;
};

class TRibbonView : public TNativeControl {
 public:
  // The caption strip's height at 96 pixels per inch.
  static constexpr int kCaptionHeight = 26;

  TRibbonView(TFormWindow& form, TdxRibbon& ribbon, HWND parent);
  ~TRibbonView() override;

  TdxRibbon& Ribbon() const { return ribbon_; }
  const TColourScheme& Scheme() const;
  int CaptionHeight() const;
  // The caption's text colour, paler while the window is not active.
  COLORREF CaptionTextColour() const;
  // Where the window icon ends, left in the caption strip (0 without one).
  int IconEnd() const;
  int DefaultHeight() const override;
  void Changed(const char* property) override;
  void Arrange() override;
  void Detach() override;
  // Paints the part of the ribbon's surface that lies under `child` into the child's DC and
  // answers the child's client area (buttons paint what lies under them this way).
  RECT PaintBehind(HWND child, HDC dc);
  bool KeyTipsShown() const { return keyTipsShown_; }
  void ShowKeyTips(bool shown);
  // Runs the button with this key tip; false when no enabled button has it.
  bool RunKeyTip(wchar_t key);

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  struct Group {
    TBar* bar;
    RECT frame;
  };
  void Paint(HDC dc);
  void PaintCaption(HDC dc, const RECT& strip);
  void AssignKeyTips();

  TdxRibbon& ribbon_;
  std::vector<std::unique_ptr<TRibbonButton>> buttons_;
  std::vector<std::unique_ptr<TCaptionButton>> captionButtons_;
  int quickAccessEnd_ = 0;
  bool keyTipsShown_ = false;
  std::vector<Group> groups_;
  std::vector<int> separators_;
};

}  // namespace rtl::win32
