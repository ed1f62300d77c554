/*
 * Draws a form's ribbon as a custom window with one child window per button: the quick-access
 * toolbar and the caption buttons in the top strip, then the groups of the first tab. The
 * constructor creates buttons_ in a fixed order, quick-access items first and then each group's
 * items. Arrange walks the same item lists with one running index, so buttons_ must stay in step
 * with the toolbar and tab definitions. Buttons have no background of their own: each first paints
 * the ribbon's pixels under it through PaintBehind. Key tips are given out once at construction
 * and are run by RunKeyTip.
 */
#include "win32/forms/RibbonView.h"

#include <algorithm>
#include <cwctype>

#include "Application.h"
#include "forms/Settings.h"
#include "forms/UserInput.h"
#include "win32/forms/FormWindow.h"

namespace rtl::win32 {

namespace {

// Sizes at 96 pixels per inch; the window scales them to its screen.
constexpr int kGroupTop = TRibbonView::kCaptionHeight + 3;
// Height of the band at the foot of each group that holds the group's caption.
constexpr int kGroupCaptionHeight = 17;
constexpr int kSmallHeight = 22;
constexpr int kLargeHeight = 66;
constexpr int kQuickSize = 22;
constexpr int kCaptionButtonWidth = 40;
// The ribbon's whole height, caption strip included, used when the definition gives none.
constexpr int kRibbonHeight = 125;

void DrawText(HDC dc, HFONT font, COLORREF colour, const String& text, RECT area, UINT format) {
  // The background is left transparent so the gradients show through, and DT_NOPREFIX keeps '&'
  // literal. Only the font is swapped back; the text colour and background mode stay changed.
  HGDIOBJ previous = ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, colour);
  std::wstring wide = Wide(text);
  ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &area, format | DT_NOPREFIX);
  ::SelectObject(dc, previous);
}

void FrameRounded(HDC dc, const RECT& r, COLORREF colour) {
  // NULL_BRUSH leaves the inside unfilled, and the 5-pixel ellipse rounds the corners; the pen is
  // selected out again before it is freed.
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  ::RoundRect(dc, r.left, r.top, r.right, r.bottom, 5, 5);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
}

String ShortCutText(TShortCut shortCut) {
  // With the Ctrl flag and S in the low byte this gives "Ctrl+S"; the low byte is appended as the
  // character as it stands.
  String text;
  if (shortCut & scCtrl) text += u"Ctrl+";
  if (shortCut & scShift) text += u"Shift+";
  if (shortCut & scAlt) text += u"Alt+";
  text.push_back(static_cast<char16_t>(shortCut & 0xFF));
  return text;
}

}  // namespace

// ---- buttons ----------------------------------------------------------------------------------

TRibbonButton::TRibbonButton(TRibbonView& ribbon, TBarItem& item, Kind kind)
    : ribbon_(ribbon), item_(item), kind_(kind) {
  Create(kRibbonButtonClass, Wide(item.Caption()).c_str(), ribbon.Handle());
  TagWindow(handle_, item);

  // One tooltip per button, owned by the form's window and topmost. TTF_SUBCLASS lets the tooltip
  // watch the button's mouse messages itself, and TTF_IDISHWND makes uId the button's window. If
  // creation fails, the button simply has no tip.
  tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, ribbon.Form().Handle(),
                               nullptr, ModuleInstance(), nullptr);
  if (tooltip_) {
    std::wstring text = Wide(TipText());
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = ribbon.Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(handle_);
    tool.lpszText = text.data();
    ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 300);
    ::SendMessageW(tooltip_, TTM_SETTITLEW, TTI_NONE,
                   reinterpret_cast<LPARAM>(Wide(TipHeader()).c_str()));
  }
}

TRibbonButton::~TRibbonButton() {
  Detach();
}

String TRibbonButton::TipHeader() const {
  // The title of the screen tip, for example "Save (Ctrl+S)" when the action has a shortcut.
  String header = item_.Caption();
  if (TAction* action = item_.Action(); action && action->ShortCut()) {
    header += u" (" + ShortCutText(action->ShortCut()) + u")";
  }
  return header;
}

// A screen tip: the hint as its description when it says more than the caption, then the
// standard footer.
String TRibbonButton::TipText() const {
  String text;
  // An empty hint, or one equal to the caption, is dropped, and the footer follows after a blank
  // line. With neither, the caption is returned, so the tip is never empty.
  if (!item_.Hint().empty() && item_.Hint() != item_.Caption()) text = item_.Hint();
  const String& footer = ribbon_.Form().TipFooter();
  if (!footer.empty()) text += (text.empty() ? u"" : u"\r\n\r\n") + footer;
  return text.empty() ? item_.Caption() : text;
}

int TRibbonButton::PreferredWidth() const {
  const TFormWindow& form = ribbon_.Form();
  // Quick-access buttons are square. Small buttons add a 3-pixel margin, the 16-pixel glyph, a
  // 5-pixel gap and 8 more pixels to the text width.
  if (kind_ == Kind::QuickAccess) return form.Scale(kQuickSize);
  HDC dc = ::GetDC(handle_);
  const int text = TextWidth(dc, ribbon_.Form().Font(), item_.Caption());
  ::ReleaseDC(handle_, dc);
  if (kind_ == Kind::Small) return form.Scale(3 + 16 + 5 + 8) + text;
  // Large captions break into two lines at a space when that makes them narrower.
  int widest = text;
  const String caption = item_.Caption();
  // Only the first space splits the caption: "Save As" is measured as the wider of "Save" and
  // "As". Without a space the whole caption is one line.
  if (const size_t space = caption.find(u' '); space != String::npos) {
    HDC measure = ::GetDC(handle_);
    widest = std::max(TextWidth(measure, ribbon_.Form().Font(), caption.substr(0, space)),
                      TextWidth(measure, ribbon_.Form().Font(), caption.substr(space + 1)));
    ::ReleaseDC(handle_, measure);
  }
  // The text gets a 12-pixel margin, and the width never drops below 44 scaled pixels.
  return std::max(form.Scale(44), widest + form.Scale(12));
}

void TRibbonButton::Refresh() {
  ::SetWindowTextW(handle_, Wide(item_.Caption()).c_str());
  ::InvalidateRect(handle_, nullptr, FALSE);
}

// A small framed box with the key, over the foot of a large button's glyph and over the glyph of
// others.
void TRibbonButton::PaintKeyTip(HDC dc, const RECT& area) {
  const TFormWindow& form = ribbon_.Form();
  const int size = form.Scale(14);
  // A 14-pixel box, at the left and centred vertically for small and quick-access buttons. For
  // large buttons it is centred horizontally, with its bottom 4 pixels below the glyph's bottom at
  // 4+32.
  RECT box = {area.left + form.Scale(2), area.top + (Height(area) - size) / 2, 0, 0};
  if (kind_ == Kind::Large) {
    box.left = area.left + (Width(area) - size) / 2;
    box.top = area.top + form.Scale(4 + 32) - size + form.Scale(4);  // over the glyph's foot
  }
  box.right = box.left + size;
  box.bottom = box.top + size;
  // Equal top and bottom colours make FillGradient a plain fill.
  FillGradient(dc, box, RGB(255, 255, 225), RGB(255, 255, 225));
  FrameRect(dc, box, RGB(118, 118, 118));
  DrawText(dc, form.Font(), RGB(0, 0, 0), String(1, static_cast<char16_t>(keyTip_)), box,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TRibbonButton::Paint(HDC dc) {
  // The ribbon's background is painted first, under the button; area is the button's client
  // rectangle.
  const RECT area = ribbon_.PaintBehind(handle_, dc);

  const TColourScheme& scheme = ribbon_.Scheme();
  auto* button = dynamic_cast<TBarButton*>(&item_);
  const bool enabled = item_.Enabled();
  // The button looks pressed when a bar button is Down, or when pressed_ and hot_ are both set.
  const bool down = (button && button->Down()) || (pressed_ && hot_);
  // Disabled items get no highlight; the fill sits one pixel inside the rounded frame.
  if (enabled && (down || hot_)) {
    RECT inner = {area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
    FillGradient(dc, inner, down ? scheme.downTop : scheme.hoverTop,
                 down ? scheme.downBottom : scheme.hoverBottom);
    FrameRounded(dc, area, down ? scheme.downBorder : scheme.hoverBorder);
  }

  const TBarManager* manager = ribbon_.Ribbon().BarManager();
  const bool large = kind_ == Kind::Large;
  const TImageList* images = nullptr;
  if (manager) {
    // Disabled items draw their glyph from the disabled image lists, large or small as the kind
    // needs; without a bar manager, images stays null.
    images = large ? (enabled ? manager->LargeImages() : manager->DisabledLargeImages())
                   : (enabled ? manager->Images() : manager->DisabledImages());
  }
  const int glyph =
      large && item_.LargeImageIndex() >= 0 ? item_.LargeImageIndex() : item_.ImageIndex();
  const COLORREF textColour = enabled ? scheme.buttonText : RGB(141, 141, 141);
  TFormWindow& form = ribbon_.Form();
  HFONT font = form.Font();
  const int smallSize = form.Scale(16), largeSize = form.Scale(32);
  switch (kind_) {
    case Kind::QuickAccess:
      form.Glyphs().Draw(images, glyph, dc, (Width(area) - smallSize) / 2,
                         (Height(area) - smallSize) / 2);
      break;
    case Kind::Small: {
      form.Glyphs().Draw(images, glyph, dc, form.Scale(3), (Height(area) - smallSize) / 2);
      RECT text = {area.left + form.Scale(24), area.top, area.right - form.Scale(2), area.bottom};
      DrawText(dc, font, textColour, item_.Caption(), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      break;
    }
    // The 32-pixel glyph is centred 4 pixels from the top, and the caption starts at 39 and
    // word-wraps, which gives it the two lines PreferredWidth allowed for.
    case Kind::Large: {
      form.Glyphs().Draw(images, glyph, dc, (Width(area) - largeSize) / 2, form.Scale(4));
      RECT text = {area.left + form.Scale(2), area.top + form.Scale(39), area.right - form.Scale(2),
                   area.bottom};
      DrawText(dc, font, textColour, item_.Caption(), text, DT_CENTER | DT_WORDBREAK);
      break;
    }
  }
  // Key tips are drawn last so they sit over the glyph; buttons that got no key show none.
  if (ribbon_.KeyTipsShown() && keyTip_) PaintKeyTip(dc, area);
}

void TRibbonButton::Clicked() {
  // A click on a disabled item does nothing.
  if (item_.Enabled()) UserClick(item_);
}

// ---- the ribbon -------------------------------------------------------------------------------

TRibbonView::TRibbonView(TFormWindow& form, TdxRibbon& ribbon, HWND parent)
    : TNativeControl(form, ribbon), ribbon_(ribbon) {
  // WS_CLIPCHILDREN keeps the ribbon's own painting off the button windows, which paint that
  // background themselves through PaintBehind.
  Create(kRibbonClass, L"", WS_CLIPCHILDREN, 0, parent);
  // Quick-access buttons come first, in toolbar order, because Arrange expects them at the front
  // of buttons_.
  if (TBar* quick = ribbon.QuickAccessToolbar()) {
    for (const TBar::ItemLink& link : quick->ItemLinks()) {
      buttons_.push_back(
          std::make_unique<TRibbonButton>(*this, *link.item, TRibbonButton::Kind::QuickAccess));
    }
  }
  // Caption buttons exist only when the form draws its own caption; they are kept outside buttons_
  // and take no key tips.
  if (form.DrawsOwnCaption()) {
    for (auto kind : {TCaptionButton::Kind::Minimize, TCaptionButton::Kind::Maximize,
                      TCaptionButton::Kind::Close}) {
      captionButtons_.push_back(std::make_unique<TCaptionButton>(*this, kind));
    }
  }
  // Only the first tab's groups are shown. A TBarLargeButton item becomes a Large button, and any
  // other item a Small one.
  if (!ribbon.Tabs().empty()) {
    for (TBar* bar : ribbon.Tabs().front()->Groups()) {
      groups_.push_back({bar, {}});
      for (const TBar::ItemLink& link : bar->ItemLinks()) {
        const bool large = dynamic_cast<TBarLargeButton*>(link.item) != nullptr;
        buttons_.push_back(std::make_unique<TRibbonButton>(
            *this, *link.item, large ? TRibbonButton::Kind::Large : TRibbonButton::Kind::Small));
      }
    }
  }
  AssignKeyTips();
}

TRibbonView::~TRibbonView() = default;

void TRibbonView::AssignKeyTips() {
  // Quick-access buttons take the digits 1 to 9 in order, and any after the ninth get none. Every
  // other button takes the first letter of its caption, upper-cased, that no earlier button took:
  // "Save" gets S, then "Save As" gets A. A caption with no free letter A to Z gets no key tip.
  std::wstring taken;
  wchar_t digit = L'1';
  for (auto& button : buttons_) {
    if (button->ButtonKind() == TRibbonButton::Kind::QuickAccess) {
      if (digit <= L'9') button->SetKeyTip(digit++);
      continue;
    }
    for (wchar_t c : Wide(button->Item().Caption())) {
      const auto key = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
      if (key >= L'A' && key <= L'Z' && taken.find(key) == std::wstring::npos) {
        button->SetKeyTip(key);
        taken.push_back(key);
        break;
      }
    }
  }
}

void TRibbonView::ShowKeyTips(bool shown) {
  if (shown == keyTipsShown_) return;
  keyTipsShown_ = shown;
  ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

bool TRibbonView::RunKeyTip(wchar_t key) {
  // The first button with the key wins. The tips are hidden either way, and a disabled item
  // returns false just like an unknown key.
  for (auto& button : buttons_) {
    if (button->KeyTip() != key) continue;
    ShowKeyTips(false);
    if (!button->Item().Enabled()) return false;
    UserClick(button->Item());
    return true;
  }
  return false;
}

void TRibbonView::Detach() {
  // The buttons and caption buttons are untagged before the ribbon's own window.
  for (auto& button : buttons_) button->Detach();
  for (auto& button : captionButtons_) button->Detach();
  TNativeControl::Detach();
}

int TRibbonView::DefaultHeight() const {
  return Form().Scale(kRibbonHeight);
}

int TRibbonView::CaptionHeight() const {
  return Form().Scale(kCaptionHeight);
}

int TRibbonView::IconEnd() const {
  // The icon's room: a 4-pixel margin, the 16-pixel icon and another 4 pixels; zero when the
  // system draws the caption.
  return Form().DrawsOwnCaption() ? Form().Scale(4 + 16 + 4) : 0;
}

COLORREF TRibbonView::CaptionTextColour() const {
  const COLORREF text = Scheme().captionText;
  if (Form().IsActive()) return text;
  // An inactive window's caption colour is blended two thirds of the way towards grey 128: a
  // channel of 0 becomes (0+256)/3 = 85.
  const auto pale = [](int channel) { return (channel + 2 * 128) / 3; };
  return RGB(pale(GetRValue(text)), pale(GetGValue(text)), pale(GetBValue(text)));
}

const TColourScheme& TRibbonView::Scheme() const {
  return ColourScheme(ribbon_.ColorSchemeName());
}

void TRibbonView::Changed(const char* property) {
  const std::string_view name = property;
  // Scheme, caption and active state only change how the ribbon is painted, and "Items" only
  // refreshes the button captions. Any other property goes to the base class, which handles
  // visibility, enabling and layout.
  if (name == "ColorSchemeName" || name == "Caption" || name == "Active") {
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  } else if (name == "Items") {
    for (auto& button : buttons_) button->Refresh();
  } else {
    TNativeControl::Changed(property);
  }
}

void TRibbonView::Arrange() {
  // The quick-access toolbar in the caption strip.
  const TFormWindow& form = Form();
  RECT area;
  ::GetClientRect(Handle(), &area);
  // next counts through buttons_ in construction order: the quick-access items first, then each
  // group's items.
  separators_.clear();
  int x = IconEnd() + form.Scale(6);
  size_t next = 0;
  const int quickSize = form.Scale(kQuickSize);
  const int quickTop = (CaptionHeight() - quickSize) / 2;
  if (TBar* quick = ribbon_.QuickAccessToolbar()) {
    for (const TBar::ItemLink& link : quick->ItemLinks()) {
      if (link.beginGroup) {
        separators_.push_back(x + form.Scale(2));
        x += form.Scale(6);
      }
      PlaceWindow(buttons_[next++]->Handle(), x, quickTop, quickSize, quickSize);
      x += quickSize + form.Scale(1);
    }
  }
  // Kept so the title in PaintCaption stays clear of the toolbar.
  quickAccessEnd_ = x;
  // The caption buttons at the strip's right end.
  int right = Width(area);
  // The loop runs from the last button backwards, so Close sits at the right edge with Maximize
  // and Minimize to its left. Each button is one pixel shorter than the strip.
  for (auto it = captionButtons_.rbegin(); it != captionButtons_.rend(); ++it) {
    right -= form.Scale(kCaptionButtonWidth);
    PlaceWindow((*it)->Handle(), right, 0, form.Scale(kCaptionButtonWidth), CaptionHeight() - 1);
  }
  // The groups: large buttons side by side, small ones three to a column.
  const int groupBottom = Height(area) - form.Scale(4);
  const int groupTop = form.Scale(kGroupTop);
  const int contentTop = groupTop + form.Scale(3);
  const int smallHeight = form.Scale(kSmallHeight), largeHeight = form.Scale(kLargeHeight);
  const int gap = form.Scale(2);
  x = form.Scale(4);
  for (Group& group : groups_) {
    int left = x + form.Scale(3);
    int column = 0, columnWidth = 0;
    auto closeColumn = [&] {
      // This is a no-op when no column is open, so large buttons in a row add only their own gap.
      if (column == 0) return;
      left += columnWidth + gap;
      column = 0;
      columnWidth = 0;
    };
    for (size_t i = 0; i < group.bar->ItemLinks().size(); ++i) {
      TRibbonButton& button = *buttons_[next++];
      if (button.ButtonKind() == TRibbonButton::Kind::Large) {
        closeColumn();
        PlaceWindow(button.Handle(), left, contentTop, button.PreferredWidth(), largeHeight);
        left += button.PreferredWidth() + gap;
      } else {
        // A fourth small button opens a new column, so five small buttons form columns of three
        // and two. The widest button in a column decides where the next column starts.
        if (column == 3) closeColumn();
        columnWidth = std::max(columnWidth, button.PreferredWidth());
        PlaceWindow(button.Handle(), left, contentTop + column * (smallHeight + form.Scale(1)),
                    button.PreferredWidth(), smallHeight);
        ++column;
      }
    }
    closeColumn();
    HDC dc = ::GetDC(Handle());
    const int captionWidth = TextWidth(dc, Form().Font(), group.bar->Caption()) + form.Scale(16);
    ::ReleaseDC(Handle(), dc);
    // A group is as wide as its buttons plus a 3-pixel margin, or as its caption plus 16 if that
    // is wider; 4 pixels separate one group from the next.
    const int groupRight = std::max(left + form.Scale(3), x + captionWidth);
    group.frame = {x, groupTop, groupRight, groupBottom};
    x = groupRight + form.Scale(4);
  }
  ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

RECT TRibbonView::PaintBehind(HWND child, HDC dc) {
  // Shifting the viewport by the child's offset makes ribbon coordinates land in the child: for a
  // button at (100, 40), the ribbon point (100, 40) draws at the child's (0, 0). Clipping to the
  // child's rectangle, in ribbon coordinates, limits the painting to that patch. The viewport is
  // restored on its own because it was set before SaveDC.
  RECT area;
  ::GetClientRect(child, &area);
  POINT origin = {0, 0};
  ::MapWindowPoints(child, Handle(), &origin, 1);
  POINT previous;
  ::SetViewportOrgEx(dc, -origin.x, -origin.y, &previous);
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, origin.x + area.left, origin.y + area.top, origin.x + area.right,
                      origin.y + area.bottom);
  Paint(dc);
  ::RestoreDC(dc, saved);
  ::SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
  return area;
}

void TRibbonView::Paint(HDC dc) {
  const TColourScheme& scheme = Scheme();
  RECT area;
  ::GetClientRect(Handle(), &area);
  RECT caption = {0, 0, area.right, CaptionHeight()};
  // Layers: the caption and panel gradients cover the whole window, then the caption's contents,
  // then each group, then a one-pixel line along the bottom.
  FillGradient(dc, caption, scheme.captionTop, scheme.captionBottom);
  RECT panel = {0, CaptionHeight(), area.right, area.bottom};
  FillGradient(dc, panel, scheme.panelTop, scheme.panelBottom);
  PaintCaption(dc, caption);

  const int bandHeight = Form().Scale(kGroupCaptionHeight);
  for (const Group& group : groups_) {
    RECT body = group.frame;
    // The lowest 17 scaled pixels of each frame form the caption band.
    body.bottom -= bandHeight;
    FillGradient(dc, body, scheme.groupTop, scheme.groupBottom);
    RECT band = group.frame;
    band.top = band.bottom - bandHeight;
    FillGradient(dc, band, scheme.groupCaptionBand, scheme.groupCaptionBand);
    FrameRounded(dc, group.frame, scheme.groupBorder);
    DrawText(dc, Form().Font(), scheme.groupCaptionText, group.bar->Caption(), band,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  RECT bottom = {0, area.bottom - 1, area.right, area.bottom};
  FrameRect(dc, bottom, scheme.groupBorder);
}

// The window icon, the separators of the quick-access toolbar, and the window's caption centred
// in the strip, or in the room that the toolbar and the caption buttons leave.
void TRibbonView::PaintCaption(HDC dc, const RECT& strip) {
  const TFormWindow& form = Form();
  const TColourScheme& scheme = Scheme();
  const int margin = form.Scale(5);
  for (int x : separators_) {
    RECT line = {x, margin, x + 1, Height(strip) - margin};
    FrameRect(dc, line, scheme.groupBorder);
  }
  RECT title = strip;
  // To centre the title on the whole strip, both sides keep the same margin: the larger of the
  // toolbar's end and the caption buttons' width, plus 8. If the title does not fit in that room,
  // it takes all the space between the toolbar and the buttons instead, and DT_END_ELLIPSIS cuts
  // whatever still does not fit.
  if (form.DrawsOwnCaption()) {
    const int icon = form.Scale(16);
    if (form.SmallIcon()) {
      ::DrawIconEx(dc, form.Scale(4), (Height(strip) - icon) / 2, form.SmallIcon(), icon, icon, 0,
                   nullptr, DI_NORMAL);
    }
    const int buttons = static_cast<int>(captionButtons_.size()) * form.Scale(kCaptionButtonWidth);
    const int side = std::max(quickAccessEnd_, buttons) + form.Scale(8);
    title.left = side;
    // The max keeps the rectangle's width from going negative on a narrow window.
    title.right = std::max<LONG>(title.left, strip.right - side);
    HDC measure = dc;
    if (TextWidth(measure, form.Font(), form.Form().Caption()) > Width(title)) {
      title.left = quickAccessEnd_ + form.Scale(8);
      title.right = std::max<LONG>(title.left, strip.right - buttons - form.Scale(8));
    }
  }
  DrawText(dc, form.Font(), CaptionTextColour(), form.Form().Caption(), title,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

LRESULT CALLBACK TRibbonView::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The view is found through the window's control property; until Adopt has set it, every message
  // goes to DefWindowProcW.
  auto* self = dynamic_cast<TRibbonView*>(ControlOfWindow(window));
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  bool handled = true;
  Application().RunHandler([&] {
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        self->Paint(dc);
        ::EndPaint(window, &paint);
        break;
      }
      case WM_ERASEBKGND:
        // Erasing is skipped because WM_PAINT covers every pixel with gradients anyway.
        result = 1;
        break;
      case WM_NCHITTEST: {
        // The caption strip belongs to the window's caption: the window answers for it.
        POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::ScreenToClient(window, &point);
        // Over the strip of a self-drawn caption, HTTRANSPARENT passes the hit test to the form's
        // window underneath, which can treat it as its caption. Elsewhere the default hit test
        // applies.
        handled = self->Form().DrawsOwnCaption() && point.y < self->CaptionHeight();
        result = HTTRANSPARENT;
        break;
      }
      case WM_SIZE:
        // Every resize lays out the buttons and groups again and repaints.
        self->Arrange();
        break;
      default:
        handled = false;
        break;
    }
  });
  return handled ? result : ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace rtl::win32
