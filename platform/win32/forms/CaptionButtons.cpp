/*
 * Implements the caption buttons as drawn buttons that are children of the ribbon's window. Each
 * button is tagged with its name when it is created, painted over whatever the ribbon paints
 * behind it, and posts a system command to the ribbon's form when clicked. Painting takes its fill
 * from the hot and pressed flags that the drawn-button base keeps, using a fixed colour pair for
 * the close button instead of the scheme's highlights. It then strokes the button's symbol with a
 * pen scaled to the form. The destructor detaches the window, so messages that arrive after the
 * object is gone get only default handling.
 */
#include "win32/forms/CaptionButtons.h"

#include "Application.h"
#include "win32/forms/FormWindow.h"
#include "win32/forms/RibbonView.h"

namespace rtl::win32 {

namespace {

constexpr COLORREF kCloseHot = RGB(232, 17, 35), kClosePressed = RGB(241, 112, 122);

// Close, and any value outside the enum, fall through to "CaptionClose".
const char16_t* NameOf(TCaptionButton::Kind kind) {
  switch (kind) {
    case TCaptionButton::Kind::Minimize:
      return u"CaptionMinimize";
    case TCaptionButton::Kind::Maximize:
      return u"CaptionMaximize";
    case TCaptionButton::Kind::Close:
      break;
  }
  return u"CaptionClose";
}

}  // namespace

TCaptionButton::TCaptionButton(TRibbonView& ribbon, Kind kind) : ribbon_(ribbon), kind_(kind) {
  Create(kCaptionButtonClass, L"", ribbon.Handle());
  TagWindow(handle_, NameOf(kind));
}

TCaptionButton::~TCaptionButton() {
  Detach();
}

void TCaptionButton::Clicked() {
  HWND form = ribbon_.Form().Handle();
  // Close is the default, and the other kinds override it. Maximize toggles: a zoomed form gets
  // SC_RESTORE. The message is posted, so the form acts only after this handler returns.
  WPARAM command = SC_CLOSE;
  if (kind_ == Kind::Minimize) command = SC_MINIMIZE;
  if (kind_ == Kind::Maximize) command = ::IsZoomed(form) ? SC_RESTORE : SC_MAXIMIZE;
  ::PostMessageW(form, WM_SYSCOMMAND, command, 0);
}

void TCaptionButton::DrawSymbol(HDC dc, const RECT& area, COLORREF colour) const {
  const TFormWindow& form = ribbon_.Form();
  // The glyph is 10 pixels at the form's base scale, centred in the area. For example, a 46x30
  // area at that scale gives x = left + 18 and y = top + 10.
  const int size = form.Scale(10);
  const int x = area.left + (Width(area) - size) / 2;
  const int y = area.top + (Height(area) - size) / 2;
  HPEN pen = ::CreatePen(PS_SOLID, form.Scale(1), colour);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  // The null brush keeps Rectangle from filling, so rectangles are drawn as outlines only.
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  switch (kind_) {
    case Kind::Minimize:
      ::MoveToEx(dc, x, y + size / 2, nullptr);
      ::LineTo(dc, x + size, y + size / 2);
      break;
    case Kind::Maximize:
      // A zoomed form shows the restore symbol: a front square shifted down and left by `step`,
      // with the top and right edges of a back square showing above and to its right.
      if (::IsZoomed(form.Handle())) {
        const int step = form.Scale(2);
        ::Rectangle(dc, x, y + step, x + size - step, y + size);
        ::MoveToEx(dc, x + step, y + step, nullptr);
        ::LineTo(dc, x + step, y);
        ::LineTo(dc, x + size, y);
        ::LineTo(dc, x + size, y + size - step);
        ::LineTo(dc, x + size - step, y + size - step);
      } else {
        ::Rectangle(dc, x, y, x + size, y + size);
      }
      break;
    case Kind::Close:
      ::MoveToEx(dc, x, y, nullptr);
      ::LineTo(dc, x + size + 1, y + size + 1);
      ::MoveToEx(dc, x + size, y, nullptr);
      ::LineTo(dc, x - 1, y + size + 1);
      break;
  }
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
}

void TCaptionButton::Paint(HDC dc) {
  // The ribbon fills the area behind the button first, so an idle button shows the caption strip
  // with only its symbol on top.
  const RECT area = ribbon_.PaintBehind(handle_, dc);
  const TColourScheme& scheme = ribbon_.Scheme();
  COLORREF symbol = ribbon_.CaptionTextColour();
  // The button looks pressed only while it is held and the pointer is still over it. Dragging off
  // while holding shows the hover look instead.
  const bool down = pressed_ && hot_;
  if (kind_ == Kind::Close && (hot_ || pressed_)) {
    // The close button uses the same colour at both gradient ends, which gives a flat fill, and
    // draws a white symbol.
    FillGradient(dc, area, down ? kClosePressed : kCloseHot, down ? kClosePressed : kCloseHot);
    symbol = RGB(255, 255, 255);
  } else if (hot_ || pressed_) {
    FillGradient(dc, area, down ? scheme.downTop : scheme.hoverTop,
                 down ? scheme.downBottom : scheme.hoverBottom);
    symbol = scheme.buttonText;
  }
  DrawSymbol(dc, area, symbol);
}

}  // namespace rtl::win32
