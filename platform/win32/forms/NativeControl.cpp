/*
 * Links a form control's native windows to the object that drives them, and supplies drawing and
 * measuring helpers used across the backend. Each registered window carries two window properties:
 * a pointer back to its TNativeControl, which RouteToControl reads to hand WM_COMMAND and
 * WM_NOTIFY to the right object, and a global atom holding the component's name. Adopt sets these
 * properties and Detach removes them, so Detach has to run before the windows are destroyed.
 * Property changes of the component arrive through Changed and are applied to every registered
 * window or passed to the form's layout.
 */
#include "win32/forms/NativeControl.h"

#include "win32/forms/FormWindow.h"

#include <algorithm>

namespace rtl::win32 {

namespace {

// Window property holding the TNativeControl pointer; a window without it makes ControlOfWindow
// return nullptr.
constexpr wchar_t kControlProperty[] = L"LHarbel.Control";
// Window property holding the global atom of the component's name, stored as the property's HANDLE
// value.
constexpr wchar_t kNameProperty[] = L"LHarbel.Component";

}  // namespace

TNativeControl* ControlOfWindow(HWND window) {
  return static_cast<TNativeControl*>(::GetPropW(window, kControlProperty));
}

void TagWindow(HWND window, const TComponent& component) {
  TagWindow(window, component.Name());
}

void TagWindow(HWND window, StringView name) {
  // For a name already in the table, GlobalAddAtomW returns the existing atom with its count
  // raised; the GlobalDeleteAtom in UntagWindow lowers it again, so each tag pairs with one untag.
  const ATOM atom = ::GlobalAddAtomW(Wide(name).c_str());
  ::SetPropW(window, kNameProperty, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(atom)));
}

void UntagWindow(HWND window) {
  // RemovePropW hands back the stored value, which is the atom; zero means the window was never
  // tagged, and then nothing is deleted.
  const auto atom =
      static_cast<ATOM>(reinterpret_cast<uintptr_t>(::RemovePropW(window, kNameProperty)));
  if (atom) ::GlobalDeleteAtom(atom);
  ::RemovePropW(window, kControlProperty);
}

HWND TNativeControl::Adopt(HWND window) {
  // A failed creation passed straight in returns nullptr and registers nothing.
  if (!window) return nullptr;
  ::SetPropW(window, kControlProperty, this);
  // Only the first window becomes handle_ and carries the name tag; later windows carry just the
  // control pointer.
  if (windows_.empty()) {
    handle_ = window;
    TagWindow(window, control_);
  }
  windows_.push_back(window);
  ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(form_.Font()), FALSE);
  return window;
}

HWND TNativeControl::Create(const wchar_t* windowClass, const wchar_t* text, DWORD style,
                            DWORD exStyle, HWND parent) {
  ::SetLastError(ERROR_SUCCESS);
  // Created at zero size and always as a child; the parent's Arrange places it later.
  HWND window = ::CreateWindowExW(exStyle, windowClass, text, style | WS_CHILD, 0, 0, 0, 0, parent,
                                  nullptr, ModuleInstance(), nullptr);
  if (!window) RaiseLastWindowError();
  return Adopt(window);
}

void TNativeControl::Place(int x, int y, int width, int height) {
  PlaceWindow(handle_, x, y, width, height);
}

void PlaceWindow(HWND window, int x, int y, int width, int height) {
  ::SetWindowPos(window, nullptr, x, y, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void TNativeControl::Detach() {
  // Only the properties and atoms are removed; the windows themselves go with the form's window.
  for (HWND window : windows_) UntagWindow(window);
}

int TNativeControl::DefaultHeight() const {
  // 21 pixels at 96 dpi, converted by the form to its screen's scale.
  return form_.Scale(21);
}

void TNativeControl::ApplyFont() {
  for (HWND window : windows_) {
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(form_.Font()), FALSE);
  }
}

void TNativeControl::ApplyVisibility() {
  // SW_SHOWNA shows the window without activating it, so a change of Visible does not move the
  // focus.
  if (handle_) ::ShowWindow(handle_, ShouldShow() ? SW_SHOWNA : SW_HIDE);
}

void TNativeControl::ApplyEnabled() {
  for (HWND window : windows_) ::EnableWindow(window, control_.Enabled());
}

void TNativeControl::Changed(const char* property) {
  const std::string_view name = property;
  if (name == "Visible") {
    ApplyVisibility();
    // Showing or hiding a control changes the room left to its siblings, so the parent lays them
    // out again; any property not listed is ignored at this level.
    form_.ArrangeParentOf(*this);
  } else if (name == "Enabled") {
    ApplyEnabled();
  } else if (name == "Bounds" || name == "Align") {
    form_.ArrangeParentOf(*this);
  }
}

bool RouteToControl(TFormWindow& form, UINT message, WPARAM wParam, LPARAM lParam,
                    LRESULT& result) {
  switch (message) {
    case WM_COMMAND:
      // lParam is zero for menu and accelerator commands; only commands from child windows are
      // routed, and a window that belongs to no control is left to the caller.
      if (lParam) {
        auto child = reinterpret_cast<HWND>(lParam);
        if (TNativeControl* control = ControlOfWindow(child)) {
          control->Command(child, HIWORD(wParam));
          result = 0;
          return true;
        }
      }
      return false;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (TNativeControl* control = ControlOfWindow(header->hwndFrom)) {
        result = control->Notify(*header);
        return true;
      }
      return false;
    }
    case WM_CTLCOLORSTATIC:
    // The colours are set on the child's DC and the page brush is returned to paint the rest of
    // its background.
    case WM_CTLCOLORBTN: {
      auto dc = reinterpret_cast<HDC>(wParam);
      ::SetBkColor(dc, form.PageScheme().pageBackground);
      ::SetTextColor(dc, form.PageScheme().pageText);
      result = reinterpret_cast<LRESULT>(form.PageBrush());
      return true;
    }
    default:
      return false;
  }
}

// Paints one row per pixel, each with its own brush, blending linearly from top on the first row
// to bottom on the last. For a height of 3 and red going from 0 to 255, the rows get 0, 255*1/2 =
// 127 and 255. A height of zero or less still paints one row.
void FillGradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom) {
  const int height = std::max(1, Height(rect));
  for (int y = 0; y < height; ++y) {
    const auto mix = [&](int a, int b) { return a + (b - a) * y / std::max(1, height - 1); };
    const COLORREF colour =
        RGB(mix(GetRValue(top), GetRValue(bottom)), mix(GetGValue(top), GetGValue(bottom)),
            mix(GetBValue(top), GetBValue(bottom)));
    HBRUSH brush = ::CreateSolidBrush(colour);
    RECT line = {rect.left, rect.top + y, rect.right, rect.top + y + 1};
    ::FillRect(dc, &line, brush);
    ::DeleteObject(brush);
  }
}

void FrameRect(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FrameRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

int TextWidth(HDC dc, HFONT font, StringView text) {
  // The previous object is selected back afterwards, so the caller's DC is left as it was; the
  // result is the pixel width of a single line.
  HGDIOBJ previous = ::SelectObject(dc, font);
  SIZE size = {};
  const std::wstring wide = Wide(text);
  ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  ::SelectObject(dc, previous);
  return size.cx;
}

}  // namespace rtl::win32
