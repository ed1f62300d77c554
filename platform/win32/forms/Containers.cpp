/*
 * Implements the container windows. One window procedure serves every panel: it lays out children
 * on resize, paints decorations, fills the background with the form's page brush, and hands other
 * messages to the form's routing. The page control lays every page over its full client area. When
 * the active page changes, it reapplies each page's visibility and then moves the focus off any
 * window that is now hidden. A tab sheet shows only while it has a page control and reports that
 * it shows in it.
 */
#include "win32/forms/Containers.h"

#include "Application.h"
#include "win32/forms/FormWindow.h"

namespace rtl::win32 {

TPanelControl::TPanelControl(TFormWindow& form, TWinControl& control, HWND parent)
    : TNativeControl(form, control) {
  // WS_EX_CONTROLPARENT lets Tab navigation step into the panel's children, and the clip styles
  // keep the panel from painting over them.
  Create(kPanelClass, L"", WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, parent);
}

void TPanelControl::Arrange() {
  // The form lays out this control's children inside its client window.
  Form().ArrangeChildren(ClientHandle(), static_cast<TWinControl&>(Control()));
}

LRESULT CALLBACK TPanelControl::WindowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  TNativeControl* control = ControlOfWindow(window);
  // Messages that reach a window not bound to a control get default handling.
  if (!control) return ::DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  bool handled = false;
  // The lambda records its outcome in `handled` and `result`. Any message that leaves `handled`
  // false goes to DefWindowProcW.
  Application().RunHandler([&] {
    HBRUSH background = control->Form().PageBrush();
    switch (message) {
      case WM_SIZE:
        control->Arrange();
        handled = true;
        break;
      case WM_PAINT:
        // Only panel-derived controls paint decorations. Any other control bound to this window
        // procedure leaves WM_PAINT to the default procedure.
        if (auto* panel = dynamic_cast<TPanelControl*>(control)) {
          PAINTSTRUCT paint;
          HDC dc = ::BeginPaint(window, &paint);
          panel->PaintDecorations(dc);
          ::EndPaint(window, &paint);
          handled = true;
        }
        break;
      case WM_ERASEBKGND: {
        RECT area;
        ::GetClientRect(window, &area);
        ::FillRect(reinterpret_cast<HDC>(wParam), &area, background);
        // A nonzero answer tells Windows the background has been erased.
        result = 1;
        handled = true;
        break;
      }
      default:
        // Other messages go to the form's routing, which reports whether it handled them.
        handled = RouteToControl(control->Form(), message, wParam, lParam, result);
        break;
    }
  });
  return handled ? result : ::DefWindowProcW(window, message, wParam, lParam);
}

TPageControlView::TPageControlView(TFormWindow& form, TPageControl& pages, HWND parent)
    : TPanelControl(form, pages, parent), pages_(pages) {}

void TPageControlView::Changed(const char* property) {
  if (std::string_view(property) == "ActivePage") {
    for (TTabSheet* page : pages_.Pages()) {
      if (TNativeControl* native = Form().NativeOf(page)) native->ApplyVisibility();
    }
    Arrange();
    // The focus leaves a page that is no longer shown.
    HWND focused = ::GetFocus();
    // A hidden focused window inside this page control lies on the page that was just left, so the
    // form moves the focus to its active control.
    if (focused && ::IsChild(Handle(), focused) && !::IsWindowVisible(focused)) {
      Form().FocusActiveControl();
    }
  } else {
    TPanelControl::Changed(property);
  }
}

void TPageControlView::Arrange() {
  RECT area;
  ::GetClientRect(Handle(), &area);
  for (TTabSheet* page : pages_.Pages()) {
    if (TNativeControl* native = Form().NativeOf(page)) {
      // Every page gets the whole client area; which page appears depends on the visibility
      // applied in Changed.
      native->Place(0, 0, Width(area), Height(area));
    }
  }
}

TTabSheetView::TTabSheetView(TFormWindow& form, TTabSheet& page, HWND parent)
    : TPanelControl(form, page, parent), page_(page) {}

bool TTabSheetView::ShouldShow() const {
  // A sheet without a page control never shows.
  return page_.PageControl() && page_.ShowsInParent();
}

}  // namespace rtl::win32
