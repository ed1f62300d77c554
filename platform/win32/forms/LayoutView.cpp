/*
 * Lays out a layout control's groups and items inside a panel. Construction creates a static
 * caption window for each item that shows a caption and matches its visibility and enabling.
 * Arrange then walks the element tree through Place and PlaceGroupContent, positioning captions
 * and the items' native controls and recording each framed group, which PaintDecorations draws.
 * Sizes come from settings read off each component, with fallbacks for missing ones, and every
 * length passes through the form's Scale.
 */
#include "win32/forms/LayoutView.h"

#include <algorithm>

#include "win32/forms/FormWindow.h"

namespace rtl::win32 {

namespace {

// Reads an integer setting; a null component, a missing setting or one of another kind yields the
// fallback.
int Setting(const TComponent* component, const String& name, int fallback) {
  const TPropertyValue* value = component ? component->PlainSetting(name) : nullptr;
  return value && value->kind == TPropertyValue::Kind::Integer ? static_cast<int>(value->integer)
                                                               : fallback;
}

// Only the identifier True counts as true; any other identifier is false, and a missing or
// non-identifier value yields the fallback.
bool Flag(const TComponent& component, const String& name, bool fallback) {
  const TPropertyValue* value = component.PlainSetting(name);
  if (!value || value->kind != TPropertyValue::Kind::Identifier) return fallback;
  return value->text == u"True";
}

// Empty when the setting is missing, so comparisons with a named value fail.
String Identifier(const TComponent& component, const String& name) {
  const TPropertyValue* value = component.PlainSetting(name);
  return value ? value->text : String();
}

// Either an explicit ShowCaption of False or an empty caption hides it.
bool ShowsCaption(const TLayoutElement& element) {
  return Flag(element, u"ShowCaption", true) && !element.Caption().empty();
}

// A group draws a frame with its caption unless it is hidden or has no border.
bool HasFrame(const TLayoutGroup& group) {
  return Flag(group, u"ShowBorder", true) && !Flag(group, u"Hidden", false);
}

bool Horizontal(const TLayoutGroup& group) {
  // Any other direction, or none, stacks the group's elements vertically.
  return Identifier(group, u"LayoutDirection") == u"ldHorizontal";
}

}  // namespace

TLayoutView::TLayoutView(TFormWindow& form, TLayoutControl& layout, HWND parent)
    : TPanelControl(form, layout, parent), layout_(layout) {
  metrics_ = ScaledMetrics();
  // Caption windows are created hidden and only then shown or hidden to match each element's
  // state.
  CreateDecorations(layout.Elements());
  ApplyDecorationStates(layout.Elements());
}

// The look-and-feel's offsets and the frames' insets on the window's screen.
TLayoutView::Metrics TLayoutView::ScaledMetrics() const {
  const TComponent* lookAndFeel = layout_.LookAndFeel();
  const int itemOffset = Setting(lookAndFeel, u"Offsets.ItemOffset", 1);
  const int controlOffset = Setting(lookAndFeel, u"Offsets.ControlOffsetHorz", 1);
  const int rootOffset = Setting(lookAndFeel, u"Offsets.RootItemsAreaOffsetHorz", 0);
  const TFormWindow& form = Form();
  // At 96 DPI with the fallbacks this gives margin 10, item gap 6, label gap 7, and group insets
  // of 10 at the sides, 20 at the top and 10 at the bottom.
  return {form.Scale(10 + rootOffset),
          form.Scale(5 + itemOffset),
          form.Scale(6 + controlOffset),
          form.Scale(10),
          form.Scale(20),
          form.Scale(10)};
}

void TLayoutView::ApplyFont() {
  TPanelControl::ApplyFont();
  // Child windows do not take the panel's font on their own, so each caption window is sent the
  // form's font as well.
  for (auto& [element, window] : captions_) {
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(Form().Font()), FALSE);
  }
}

void TLayoutView::CreateDecorations(const std::vector<TLayoutElement*>& elements) {
  for (const TLayoutElement* element : elements) {
    // Only items with a shown caption get a window; a group's caption is painted with its frame.
    if (dynamic_cast<const TLayoutItem*>(element) && ShowsCaption(*element)) {
      HWND window = ::CreateWindowExW(0, WC_STATICW, Wide(element->Caption()).c_str(),
                                      WS_CHILD | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, 0, 0, 0,
                                      ClientHandle(), nullptr, ModuleInstance(), nullptr);
      // A refused window raises EOSError with the system's text.
      if (!window) RaiseLastWindowError();
      ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(Form().Font()), FALSE);
      // Tagged windows are untagged again in Detach, before the panel detaches.
      TagWindow(window, *element);
      captions_[element] = window;
    }
    if (auto* group = dynamic_cast<const TLayoutGroup*>(element)) {
      // Recursion reaches items in nested groups at any depth.
      CreateDecorations(group->Elements());
    }
  }
}

void TLayoutView::ApplyDecorationStates(const std::vector<TLayoutElement*>& elements) {
  for (const TLayoutElement* element : elements) {
    // Only elements that own a caption window are touched; SW_SHOWNA shows it without activating
    // it.
    if (auto found = captions_.find(element); found != captions_.end()) {
      ::ShowWindow(found->second, element->ActuallyVisible() ? SW_SHOWNA : SW_HIDE);
      ::EnableWindow(found->second, element->ActuallyEnabled());
    }
    if (auto* group = dynamic_cast<const TLayoutGroup*>(element)) {
      ApplyDecorationStates(group->Elements());
    }
  }
}

void TLayoutView::Detach() {
  for (auto& [element, window] : captions_) UntagWindow(window);
  TPanelControl::Detach();
}

void TLayoutView::Changed(const char* property) {
  // Showing or hiding an element moves the others, so a layout change re-applies the caption
  // states and re-places everything.
  if (std::string_view(property) == "Layout") {
    ApplyDecorationStates(layout_.Elements());
    Arrange();
  } else {
    TPanelControl::Changed(property);
  }
}

int TLayoutView::LabelWidth(const TLayoutItem& item) const {
  if (!ShowsCaption(item)) return 0;
  const int given = Setting(&item, u"CaptionOptions.Width", 0);
  // A fixed caption width is given at 96 DPI and scaled.
  if (given > 0) return Form().Scale(given);
  // Otherwise the caption is measured in the form's font on the view's device context, plus 2
  // pixels.
  HDC dc = ::GetDC(Handle());
  const int width = TextWidth(dc, Form().Font(), item.Caption()) + 2;
  ::ReleaseDC(Handle(), dc);
  return width;
}

int TLayoutView::SharedLabelWidth(const std::vector<TLayoutElement*>& elements) const {
  int width = 0;
  for (const TLayoutElement* element : elements) {
    auto* item = dynamic_cast<const TLayoutItem*>(element);
    // Hidden items and items with their own caption width do not widen the shared column, so the
    // other captions of one group line up at the widest among them.
    if (item && item->ActuallyVisible() && Setting(item, u"CaptionOptions.Width", 0) == 0) {
      width = std::max(width, LabelWidth(*item));
    }
  }
  return width;
}

int TLayoutView::ControlHeight(const TLayoutItem& item) const {
  TControl* control = item.Control();
  if (!control) return 0;
  // The control's own height, scaled; failing that its native control's default height, and
  // without one 21 at 96 DPI.
  if (control->Height() > 0) return Form().Scale(control->Height());
  TNativeControl* native = Form().NativeOf(control);
  return native ? native->DefaultHeight() : Form().Scale(21);
}

int TLayoutView::NaturalWidth(const TLayoutElement& element, int labelWidth) const {
  if (auto* item = dynamic_cast<const TLayoutItem*>(&element)) {
    // An item uses its own fixed caption width, else the shared width if its caption shows, else
    // no label.
    const int label = Setting(item, u"CaptionOptions.Width", 0) > 0 ? LabelWidth(*item)
                      : ShowsCaption(*item)                         ? labelWidth
                                                                    : 0;
    const int control = Form().Scale(
        item->Control() && item->Control()->Width() > 0 ? item->Control()->Width() : 120);
    // With a shared width of 50, a label gap of 7 and no control width: 0 + 57 + 120 = 177 at 96
    // DPI.
    return Form().Scale(Setting(item, u"Offsets.Left", 0)) +
           (label ? label + metrics_.labelGap : 0) + control;
  }
  const auto& group = static_cast<const TLayoutGroup&>(element);
  const int shared = SharedLabelWidth(group.Elements());
  int width = 0;
  for (const TLayoutElement* child : group.Elements()) {
    if (!child->ActuallyVisible()) continue;
    const int childWidth = NaturalWidth(*child, shared);
    // A horizontal group adds each visible child's width plus one item gap; a vertical one takes
    // its widest child. A frame adds both side insets.
    width = Horizontal(group) ? width + childWidth + metrics_.itemGap : std::max(width, childWidth);
  }
  return width + (HasFrame(group) ? 2 * metrics_.groupInsetX : 0);
}

int TLayoutView::Place(const TLayoutElement& element, int x, int y, int width, int labelWidth) {
  // A hidden element returns 0, so the caller adds no gap for it.
  if (!element.ActuallyVisible()) return 0;
  if (auto* group = dynamic_cast<const TLayoutGroup*>(&element)) {
    // A frameless group places its content straight into the given rectangle.
    if (!HasFrame(*group)) return PlaceGroupContent(*group, x, y, width);
    const int inner =
        PlaceGroupContent(*group, x + metrics_.groupInsetX, y + metrics_.groupInsetTop,
                          width - 2 * metrics_.groupInsetX);
    // Content 48 high gives a frame 48 + 20 + 10 = 78 high at 96 DPI.
    const int height = inner + metrics_.groupInsetTop + metrics_.groupInsetBottom;
    // The frame is kept for PaintDecorations, with no caption when the group hides it.
    frames_.push_back(
        {{x, y, x + width, y + height}, ShowsCaption(*group) ? group->Caption() : String()});
    return height;
  }
  const auto& item = static_cast<const TLayoutItem&>(element);
  const int offset = Form().Scale(Setting(&item, u"Offsets.Left", 0));
  const int label = Setting(&item, u"CaptionOptions.Width", 0) > 0 ? LabelWidth(item)
                    : ShowsCaption(item)                           ? labelWidth
                                                                   : 0;
  const int height = ControlHeight(item);
  int left = x + offset;
  if (auto found = captions_.find(&item); found != captions_.end()) {
    const TFormWindow& form = Form();
    // Captions of controls taller than 30 (at 96 DPI) sit 3 below the top; others are centred: a
    // control 21 high and a caption 14 high give (21 - 14 + 1) / 2 = 4.
    const bool tall = height > form.Scale(30);
    const int captionHeight = form.Scale(14);
    // The caption window spans the label and its gap.
    PlaceWindow(found->second, left, y + (tall ? form.Scale(3) : (height - captionHeight + 1) / 2),
                label + metrics_.labelGap, captionHeight);
  }
  if (label) left += label + metrics_.labelGap;
  if (TNativeControl* native = Form().NativeOf(item.Control())) {
    const String align = Identifier(item, u"AlignHorz");
    // The room runs from the control's left edge to the right edge of the element's rectangle.
    const int room = x + width - left;
    const int natural = Form().Scale(item.Control()->Width() > 0 ? item.Control()->Width() : 120);
    // A client-aligned control fills the room; others keep their natural width, cut down to the
    // room.
    native->Place(left, y, align == u"ahClient" ? room : std::min(natural, room), height);
  }
  return height;
}

int TLayoutView::PlaceGroupContent(const TLayoutGroup& group, int x, int y, int width) {
  const int shared = SharedLabelWidth(group.Elements());
  if (!Horizontal(group)) {
    int top = y;
    for (const TLayoutElement* child : group.Elements()) {
      const int height = Place(*child, x, top, width, shared);
      if (height > 0) top += height + metrics_.itemGap;
    }
    // The last gap is taken off: two children 21 high with a gap of 6 give 48; with no visible
    // child the result is 0.
    return std::max(0, top - y - metrics_.itemGap);
  }
  // Side by side: fixed widths first, then the client-aligned element takes what is left, and
  // right-aligned elements go to the end of the row.
  std::vector<const TLayoutElement*> visible;
  int fixed = 0;
  const TLayoutElement* client = nullptr;
  for (const TLayoutElement* child : group.Elements()) {
    if (!child->ActuallyVisible()) continue;
    visible.push_back(child);
    // Only the first client-aligned child stretches; later ones count as fixed.
    if (Identifier(*child, u"AlignHorz") == u"ahClient" && !client) {
      client = child;
    } else {
      fixed += NaturalWidth(*child, shared);
    }
  }
  // One gap lies between each pair of neighbours, none at the ends.
  const int gaps = visible.empty() ? 0 : metrics_.itemGap * static_cast<int>(visible.size() - 1);
  // A width of 400 with fixed widths 177 and 100 and three visible children leaves 400 - 277 - 12
  // = 111 for the client element; a shortfall gives 0.
  const int clientWidth = std::max(0, width - fixed - gaps);
  int height = 0, left = x, right = x + width;
  for (const TLayoutElement* child : visible) {
    // Right-aligned children wait for the second pass.
    if (child != client && Identifier(*child, u"AlignHorz") == u"ahRight") continue;
    const int childWidth = child == client ? clientWidth : NaturalWidth(*child, shared);
    height = std::max(height, Place(*child, left, y, childWidth, shared));
    left += childWidth + metrics_.itemGap;
  }
  // Walking backwards puts the last right-aligned child at the row's right edge and earlier ones
  // to its left.
  for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
    if (*it == client || Identifier(**it, u"AlignHorz") != u"ahRight") continue;
    const int childWidth = NaturalWidth(**it, shared);
    right -= childWidth;
    height = std::max(height, Place(**it, right, y, childWidth, shared));
    right -= metrics_.itemGap;
  }
  // The row is as tall as its tallest child.
  return height;
}

void TLayoutView::Arrange() {
  // Metrics are taken afresh each time, so a new DPI or look-and-feel setting applies.
  metrics_ = ScaledMetrics();
  // Place records the frames again on every arrangement.
  frames_.clear();
  RECT area;
  ::GetClientRect(Handle(), &area);
  int top = metrics_.margin;
  const int width = Width(area) - 2 * metrics_.margin;
  // Top-level items share one caption width, as items within a group do.
  const int shared = SharedLabelWidth(layout_.Elements());
  for (const TLayoutElement* element : layout_.Elements()) {
    const int height = Place(*element, metrics_.margin, top, width, shared);
    if (height > 0) top += height + metrics_.itemGap;
  }
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

// A frame of the page scheme's group colour, its caption on the frame's top edge.
void TLayoutView::PaintDecorations(HDC dc) {
  const TColourScheme& scheme = Form().PageScheme();
  HPEN pen = ::CreatePen(PS_SOLID, 1, scheme.groupBorder);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  // The null brush leaves the inside of each frame unpainted.
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  HGDIOBJ oldFont = ::SelectObject(dc, Form().Font());
  ::SetBkMode(dc, OPAQUE);
  ::SetBkColor(dc, scheme.pageBackground);
  ::SetTextColor(dc, scheme.pageText);
  for (const Frame& frame : frames_) {
    // The frame's line starts 6 (at 96 DPI) below its top, while the caption is drawn at the top
    // over an opaque page background, so the text breaks the line.
    const int middle = Form().Scale(6);
    ::RoundRect(dc, frame.area.left, frame.area.top + middle, frame.area.right, frame.area.bottom,
                5, 5);
    if (frame.caption.empty()) continue;
    // The spaces keep the line from touching the caption's text.
    const std::wstring caption = L" " + Wide(frame.caption) + L" ";
    ::TextOutW(dc, frame.area.left + middle, frame.area.top, caption.c_str(),
               static_cast<int>(caption.size()));
  }
  ::SelectObject(dc, oldFont);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
}

}  // namespace rtl::win32
