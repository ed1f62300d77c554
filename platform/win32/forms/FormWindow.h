// A form as a top-level window: an application window of its own (taskbar button, the desktop as
// parent), the native controls of its components, its accelerators, glyphs, icon and colours.
// The window follows the form (caption, bounds, state, visibility) and reports the user's moves
// and sizes back to it, so the form's placement storage saves what the user sees.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "forms/Form.h"
#include "win32/forms/ColourSchemes.h"
#include "win32/forms/GlyphImages.h"
#include "win32/forms/NativeControl.h"

namespace rtl::win32 {

class TRibbonView;

HINSTANCE ModuleInstance();
// Raises EOSError with the system's text for the last window-system failure.
[[noreturn]] void RaiseLastWindowError();

class TFormWindow {
 public:
  // Creates the window and the native controls of every component; raises EOSError when the
  // window system refuses (no display, for instance).
  explicit TFormWindow(TForm& form);
  ~TFormWindow();
  TFormWindow(const TFormWindow&) = delete;
  TFormWindow& operator=(const TFormWindow&) = delete;

  TForm& Form() const { return form_; }
  HWND Handle() const { return handle_; }
  HFONT Font() const { return font_; }
  HACCEL Accelerators() const { return accelerators_; }
  const TColourScheme& PageScheme() const;
  HBRUSH PageBrush() const { return pageBrush_; }
  TGlyphImages& Glyphs() { return glyphs_; }
  HICON SmallIcon() const { return smallIcon_; }
  // A ribbon placed directly on the form draws the window's caption in place of the system's.
  bool DrawsOwnCaption() const { return ownCaption_; }
  // Whether the window is the active one, as its caption shows it.
  bool IsActive() const { return active_; }
  // The screen's pixels per inch, and a length of the window definition (given at 96 pixels per
  // inch) on that screen.
  int Dpi() const { return dpi_; }
  int Scale(int length) const;
  // The footer of screen tips, from the form's screen-tip repository.
  const String& TipFooter() const { return tipFooter_; }

  // A component of the form changed.
  void Changed(TComponent& component, const char* property);
  // Re-places the controls of the native control's parent.
  void ArrangeParentOf(TNativeControl& control);
  void ArrangeChildren(HWND parent, TWinControl& container);
  TNativeControl* NativeOf(const TComponent* component) const;
  // Alt and the ribbon's key tips, for a key message on its way to one of the window's controls;
  // true when the key is used up.
  bool HandleKeyTip(const MSG& message);
  // Puts the keyboard focus on the form's active control, or on the first control in tab order
  // when that one is not shown.
  void FocusActiveControl();
  // A native control took the keyboard focus: it becomes the form's active control.
  void ReportFocus(TNativeControl& control);

  // True while the window reports its own changes to the form, so they are not sent back.
  bool SyncingFromWindow() const { return syncing_; }

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  // Destroys the window with its controls and frees the window system's resources.
  void Release();
  void CreateControls(TWinControl& parent, HWND parentWindow);
  std::unique_ptr<TNativeControl> CreateNative(TControl& control, HWND parentWindow);
  void BuildAccelerators();
  void ApplyIcon();
  void ApplyBounds();
  void ApplyWindowState();
  void ApplySkin();
  void ReportPlacement();
  TRibbonView* CaptionRibbon() const;
  HFONT CreateFormFont() const;
  void ApplyDpi(int dpi, const RECT& suggested);
  LRESULT HitTest(LPARAM screenPoint);
  bool ShowsDropDown() const;

  TForm& form_;
  HWND handle_ = nullptr;
  HFONT font_ = nullptr;
  HACCEL accelerators_ = nullptr;
  HBRUSH pageBrush_ = nullptr;
  HICON bigIcon_ = nullptr, smallIcon_ = nullptr;
  TGlyphImages glyphs_;
  String tipFooter_;
  std::vector<std::unique_ptr<TNativeControl>> controls_;
  std::map<const TComponent*, TNativeControl*> byComponent_;
  std::vector<TShortCut> shortCuts_;
  bool syncing_ = false;
  bool ownCaption_ = false;
  bool active_ = false;
  int dpi_ = 96;
};

}  // namespace rtl::win32
