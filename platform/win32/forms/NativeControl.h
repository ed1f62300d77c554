// The native side of one control of a form: the window (or the few windows) that show it, how a
// change of the component reaches them, and how their notifications reach the component.
#pragma once

#include <vector>

#include "forms/Control.h"
#include "win32/forms/WindowsHeaders.h"

namespace rtl::win32 {

class TFormWindow;

// Window classes of the backend.
inline constexpr wchar_t kFormClass[] = L"LHarbelForm";
inline constexpr wchar_t kPanelClass[] = L"LHarbelPanel";
inline constexpr wchar_t kRibbonClass[] = L"LHarbelRibbon";
inline constexpr wchar_t kRibbonButtonClass[] = L"LHarbelRibbonButton";
inline constexpr wchar_t kCaptionButtonClass[] = L"LHarbelCaptionButton";

class TNativeControl {
 public:
  TNativeControl(TFormWindow& form, TControl& control) : form_(form), control_(control) {}
  virtual ~TNativeControl() = default;
  TNativeControl(const TNativeControl&) = delete;
  TNativeControl& operator=(const TNativeControl&) = delete;

  TControl& Control() const { return control_; }
  TFormWindow& Form() const { return form_; }
  // The outer window, placed by the parent.
  HWND Handle() const { return handle_; }
  // Where child controls go (containers only).
  virtual HWND ClientHandle() const { return handle_; }
  // The window that takes the keyboard focus for the control.
  virtual HWND FocusHandle() const { return handle_; }
  // Places the outer window in its parent's client area.
  virtual void Place(int x, int y, int width, int height);
  // Cuts the windows off from this object before they are destroyed with the form's window.
  virtual void Detach();
  virtual bool IsContainer() const { return false; }

  // A property of the component changed ("Text", "Visible", ...).
  virtual void Changed(const char* property);
  // WM_COMMAND from one of the control's windows.
  virtual void Command(HWND, WORD) {}
  // WM_NOTIFY from one of the control's windows.
  virtual LRESULT Notify(const NMHDR&) { return 0; }
  // Places the child controls (containers only).
  virtual void Arrange() {}
  // The height a control of this kind wants when its definition gives none.
  virtual int DefaultHeight() const;
  // Whether the window is to be shown; tab sheets add their own condition.
  virtual bool ShouldShow() const { return control_.Visible(); }
  void ApplyVisibility();
  void ApplyEnabled();
  // The form's font changed (a screen of another scale).
  virtual void ApplyFont();

 protected:
  // Registers a window of this control: it carries the control's name and routes its
  // notifications here. The first one registered is the outer window.
  HWND Adopt(HWND window);
  HWND Create(const wchar_t* windowClass, const wchar_t* text, DWORD style, DWORD exStyle,
              HWND parent);
  const std::vector<HWND>& Windows() const { return windows_; }

 private:
  TFormWindow& form_;
  TControl& control_;
  HWND handle_ = nullptr;
  std::vector<HWND> windows_;
};

// The control that a window of the backend stands for, or nullptr.
TNativeControl* ControlOfWindow(HWND window);
// Makes the component's name readable from the window (for tools that drive windows from
// outside the process): a global atom of the name under the property "LHarbel.Component".
void TagWindow(HWND window, const TComponent& component);
// The same for a window that stands for no component (the caption buttons).
void TagWindow(HWND window, StringView name);
void UntagWindow(HWND window);

// Moves a child window; it paints itself anew at its new place rather than carry its old
// pixels along, which may stem from a parent that has not repainted yet.
void PlaceWindow(HWND window, int x, int y, int width, int height);

// Sizes of rectangles.
inline int Width(const RECT& r) {
  return r.right - r.left;
}
inline int Height(const RECT& r) {
  return r.bottom - r.top;
}

// What a container window does with the notifications of its child windows: WM_COMMAND and
// WM_NOTIFY go to the control that the child window belongs to; static texts and check boxes
// get the page's colours. True when the message was handled.
bool RouteToControl(TFormWindow& form, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

void FillGradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom);
void FrameRect(HDC dc, const RECT& rect, COLORREF colour);
int TextWidth(HDC dc, HFONT font, StringView text);

}  // namespace rtl::win32
