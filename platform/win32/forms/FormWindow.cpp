/*
 * Builds and runs the native top-level window for a form. The constructor creates the window, a
 * native control for each supported control in the form tree, the accelerator table and the icons,
 * then lays out the children and reports the resulting placement back to the form. After that,
 * changes flow both ways: Changed applies form and component property changes to the windows,
 * while Handle reports size, position, state and focus back through ReportPlacement and
 * ReportFocus. The syncing_ flag keeps each direction from echoing the other. The window owns its
 * font, page brush, icons and accelerator table, and Release frees them together with the
 * controls.
 */
#include "win32/forms/FormWindow.h"

#include <algorithm>

#include "Application.h"
#include "OsCalls.h"
#include "forms/Actions.h"
#include "forms/Editors.h"
#include "forms/Grid.h"
#include "forms/Layout.h"
#include "forms/Pages.h"
#include "forms/Ribbon.h"
#include "forms/Settings.h"
#include "forms/UserInput.h"
#include "win32/forms/Containers.h"
#include "win32/forms/Dpi.h"
#include "win32/forms/EditControls.h"
#include "win32/forms/FolderDropDown.h"
#include "win32/forms/GridView.h"
#include "win32/forms/LayoutView.h"
#include "win32/forms/NativeBackend.h"
#include "win32/forms/OwnCaption.h"
#include "win32/forms/RibbonView.h"

// The linker-provided image base of this module; its address serves as the module's instance
// handle.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace rtl::win32 {

namespace {

// Accelerator command ids start here and grow by one per short cut, so WM_COMMAND can map an id
// back to shortCuts_ by subtraction.
constexpr WORD kFirstAcceleratorId = 0xA000;

String PlainText(const TComponent& component, const String& name) {
  const TPropertyValue* value = component.PlainSetting(name);
  return value ? value->text : String();
}

// A missing setting and a setting of another kind both give fallback.
int PlainInteger(const TComponent& component, const String& name, int fallback) {
  const TPropertyValue* value = component.PlainSetting(name);
  return value && value->kind == TPropertyValue::Kind::Integer ? static_cast<int>(value->integer)
                                                               : fallback;
}

// Returns the first owned component of type T in Components() order, or null.
template <class T>
T* FindOwned(const TForm& form) {
  for (TComponent* component : form.Components()) {
    if (auto* typed = dynamic_cast<T*>(component)) return typed;
  }
  return nullptr;
}

TComponent* FindOwnedOfClass(const TForm& form, const char* className) {
  for (TComponent* component : form.Components()) {
    if (std::string_view(component->ClassName()) == className) return component;
  }
  return nullptr;
}

// The controls of a container in the order the Tab key visits them.
std::vector<TControl*> InTabOrder(const TWinControl& parent) {
  std::vector<TControl*> controls;
  for (int i = 0; i < parent.ControlCount(); ++i) controls.push_back(parent.Controls(i));
  std::stable_sort(controls.begin(), controls.end(), [](TControl* a, TControl* b) {
    // Negative tab orders sort after all others, and stable_sort keeps equal ones in Controls()
    // order. Example: tab orders 2, -1, 0 come out as 0, 2, -1.
    const int x = a->TabOrder() < 0 ? 1 << 30 : a->TabOrder();
    const int y = b->TabOrder() < 0 ? 1 << 30 : b->TabOrder();
    return x < y;
  });
  return controls;
}

}  // namespace

HINSTANCE ModuleInstance() {
  return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

// A last error of zero means no reason was set, so a generic message is used instead.
void RaiseLastWindowError() {
  const DWORD error = ::GetLastError();
  String reason = u"the window system refused it; is there a display?";
  if (error) {
    reason = Os().errorMessage(static_cast<int>(error)) + u" (system error " +
             AsciiToString(std::to_string(error)) + u")";
  }
  throw EOSError(u"Cannot create a window: " + reason);
}

TFormWindow::TFormWindow(TForm& form) : form_(form) {
  // WindowDpi(nullptr) gives a starting scale before any window exists; it is checked again once
  // the window has a screen.
  const TPerMonitorDpiScope perMonitor;
  dpi_ = WindowDpi(nullptr);
  glyphs_.SetDpi(dpi_);
  font_ = CreateFormFont();
  if (TComponent* tips = FindOwnedOfClass(form, "TScreenTipRepository")) {
    tipFooter_ = PlainText(*tips, u"StandardFooter.Text");
  }
  pageBrush_ = ::CreateSolidBrush(PageScheme().pageBackground);

  const TCreateParams params = form.CreationParams();
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  if (auto* ribbon = FindOwned<TdxRibbon>(form)) ownCaption_ = ribbon->Parent() == &form;
  // The system picks a new window's position and size; a stored placement replaces them before
  // the window is first shown, and the smallest size holds either way.
  HWND parent = params.WndParent == TWindowParent::Desktop ? ::GetDesktopWindow() : nullptr;
  ::SetLastError(ERROR_SUCCESS);
  // handle_ is still null while this call runs, so every message during creation gets default
  // handling in WindowProc.
  handle_ = ::CreateWindowExW(params.ExStyle, kFormClass, Wide(form.Caption()).c_str(), style,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent,
                              nullptr, ModuleInstance(), this);
  if (!handle_) {
    // The error is saved and restored around the DeleteObject calls so RaiseLastWindowError
    // reports the creation failure. SetLastError(ERROR_SUCCESS) before the call lets a failure
    // that set no code be told apart.
    const DWORD error = ::GetLastError();
    ::DeleteObject(font_);
    ::DeleteObject(pageBrush_);
    ::SetLastError(error);
    RaiseLastWindowError();
  }
  TagWindow(handle_, form);
  // Example: created at 96 dpi but placed on a 144 dpi screen, the glyphs and font are rebuilt at
  // 144 before any control exists.
  if (const int dpi = WindowDpi(handle_); dpi != dpi_) {
    // The system put the window on a screen of another scale.
    dpi_ = dpi;
    glyphs_.SetDpi(dpi_);
    ::DeleteObject(font_);
    font_ = CreateFormFont();
  }
  ::SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  try {
    ApplyIcon();
    BuildAccelerators();
    CreateControls(form, handle_);
    // WM_NCCALCSIZE during creation reached DefWindowProcW, so the frame is recalculated once
    // handle_ is set, letting the own-caption client area take effect.
    if (ownCaption_) {
      ::SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ArrangeChildren(handle_, form);
    // Copies the position and size the system chose into the form's bounds.
    ReportPlacement();
  } catch (...) {
    // Release frees whatever was made so far, including the window, before the exception
    // continues.
    Release();
    throw;
  }
}

TFormWindow::~TFormWindow() {
  Release();
}

// Controls are detached and the user data cleared before DestroyWindow, so messages during
// destruction get default handling. A second call returns at once.
void TFormWindow::Release() {
  if (!handle_) return;
  for (auto& control : controls_) control->Detach();
  ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  UntagWindow(handle_);
  ::DestroyWindow(handle_);
  handle_ = nullptr;
  controls_.clear();
  byComponent_.clear();
  if (accelerators_) ::DestroyAcceleratorTable(accelerators_);
  if (bigIcon_) ::DestroyIcon(bigIcon_);
  if (smallIcon_) ::DestroyIcon(smallIcon_);
  ::DeleteObject(pageBrush_);
  ::DeleteObject(font_);
}

int TFormWindow::Scale(int length) const {
  // MulDiv rounds to the nearest value: at 120 dpi a length of -11 gives -14, and at 144 dpi 100
  // gives 150.
  return ::MulDiv(length, dpi_, 96);
}

// The definition's font, its height given at 96 pixels per inch.
HFONT TFormWindow::CreateFormFont() const {
  const String fontName = PlainText(form_, u"Font.Name");
  // A negative height asks GDI for that character height; -11 and Tahoma are used when the
  // definition gives none.
  return ::CreateFontW(Scale(PlainInteger(form_, u"Font.Height", -11)), 0, 0, 0, FW_NORMAL, FALSE,
                       FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       fontName.empty() ? L"Tahoma" : Wide(fontName).c_str());
}

// The window moved to a screen of another scale: fonts, glyphs and every length follow, and the
// window takes the place the system suggests.
void TFormWindow::ApplyDpi(int dpi, const RECT& suggested) {
  dpi_ = dpi;
  glyphs_.SetDpi(dpi);
  // The old font is deleted only after the window and every control have the new one, so none of
  // them is left holding a deleted font.
  HFONT previous = font_;
  font_ = CreateFormFont();
  ::SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  for (auto& control : controls_) control->ApplyFont();
  ::DeleteObject(previous);
  ::SetWindowPos(handle_, nullptr, suggested.left, suggested.top, Width(suggested),
                 Height(suggested), SWP_NOZORDER | SWP_NOACTIVATE);
  // Layout is redone after the resize because every length is now scaled with the new dpi.
  ArrangeChildren(handle_, form_);
  for (auto& control : controls_) control->Arrange();
  ::RedrawWindow(handle_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

TRibbonView* TFormWindow::CaptionRibbon() const {
  if (!ownCaption_) return nullptr;
  return dynamic_cast<TRibbonView*>(NativeOf(FindOwned<TdxRibbon>(form_)));
}

// A folder drop-down of this window is open: the window stays active as far as the user can see.
bool TFormWindow::ShowsDropDown() const {
  // The drop-down is a separate top-level window, found by its class and owner; while one is
  // visible, WM_NCACTIVATE keeps this window drawn as active.
  for (HWND popup = ::FindWindowExW(nullptr, nullptr, kFolderDropDownClass, nullptr); popup;
       popup = ::FindWindowExW(nullptr, popup, kFolderDropDownClass, nullptr)) {
    if (::GetWindow(popup, GW_OWNER) == handle_ && ::IsWindowVisible(popup)) return true;
  }
  return false;
}

LRESULT TFormWindow::HitTest(LPARAM screenPoint) {
  TRibbonView* ribbon = CaptionRibbon();
  if (!ribbon) return ::DefWindowProcW(handle_, WM_NCHITTEST, 0, screenPoint);
  // The resize border thickness goes to the caption hit test, so the edges still resize the window
  // when the ribbon draws the caption.
  const int border = ::GetSystemMetrics(SM_CYSIZEFRAME) + ::GetSystemMetrics(SM_CXPADDEDBORDER);
  return HitTestOwnCaption(handle_, screenPoint,
                           {ribbon->CaptionHeight(), ribbon->IconEnd(), border});
}

const TColourScheme& TFormWindow::PageScheme() const {
  if (auto* skin = FindOwned<TdxSkinController>(form_)) return ColourScheme(skin->SkinName());
  return ColourScheme(u"");
}

TNativeControl* TFormWindow::NativeOf(const TComponent* component) const {
  auto found = byComponent_.find(component);
  return found == byComponent_.end() ? nullptr : found->second;
}

// Recurses into containers, so byComponent_ covers the whole control tree. Child windows are
// created in tab order, which sets their z-order, and GetNextDlgTabItem later follows that order.
// Each control is arranged only after its own children exist.
void TFormWindow::CreateControls(TWinControl& parent, HWND parentWindow) {
  for (TControl* control : InTabOrder(parent)) {
    std::unique_ptr<TNativeControl> native = CreateNative(*control, parentWindow);
    // A control with no native counterpart is skipped together with its children.
    if (!native) continue;
    TNativeControl* created = native.get();
    byComponent_[control] = created;
    controls_.push_back(std::move(native));
    created->ApplyEnabled();
    if (auto* container = dynamic_cast<TWinControl*>(control);
        container && created->IsContainer()) {
      CreateControls(*container, created->ClientHandle());
    }
    created->Arrange();
    created->ApplyVisibility();
  }
}

// The first matching cast wins, so a class that also derives from a later entry must stay above
// it. TWinControl at the end turns any other windowed control into a panel, and every other
// control gets null.
std::unique_ptr<TNativeControl> TFormWindow::CreateNative(TControl& control, HWND parentWindow) {
  if (auto* ribbon = dynamic_cast<TdxRibbon*>(&control)) {
    return std::make_unique<TRibbonView>(*this, *ribbon, parentWindow);
  }
  if (auto* pages = dynamic_cast<TPageControl*>(&control)) {
    return std::make_unique<TPageControlView>(*this, *pages, parentWindow);
  }
  if (auto* page = dynamic_cast<TTabSheet*>(&control)) {
    return std::make_unique<TTabSheetView>(*this, *page, parentWindow);
  }
  if (auto* layout = dynamic_cast<TLayoutControl*>(&control)) {
    return std::make_unique<TLayoutView>(*this, *layout, parentWindow);
  }
  if (auto* grid = dynamic_cast<TGrid*>(&control)) {
    return std::make_unique<TGridView>(*this, *grid, parentWindow);
  }
  if (auto* memo = dynamic_cast<TMemo*>(&control)) {
    return std::make_unique<TEditControl>(*this, *memo, parentWindow, true, false);
  }
  if (auto* buttonEdit = dynamic_cast<TButtonEdit*>(&control)) {
    return std::make_unique<TEditControl>(*this, *buttonEdit, parentWindow, false, true);
  }
  if (auto* edit = dynamic_cast<TTextEdit*>(&control)) {
    return std::make_unique<TEditControl>(*this, *edit, parentWindow, false, false);
  }
  if (auto* folder = dynamic_cast<TFolderComboBox*>(&control)) {
    return std::make_unique<TFolderControl>(*this, *folder, parentWindow);
  }
  if (auto* check = dynamic_cast<TCheckBox*>(&control)) {
    return std::make_unique<TCheckBoxControl>(*this, *check, parentWindow);
  }
  if (auto* combo = dynamic_cast<TComboBox*>(&control)) {
    return std::make_unique<TComboControl>(*this, *combo, parentWindow);
  }
  if (auto* date = dynamic_cast<TDateEdit*>(&control)) {
    return std::make_unique<TDateControl>(*this, *date, parentWindow);
  }
  if (auto* windowed = dynamic_cast<TWinControl*>(&control)) {
    return std::make_unique<TPanelControl>(*this, *windowed, parentWindow);
  }
  return nullptr;
}

// Docks in Controls() order, with each alTop, alBottom, alLeft or alRight control taking a strip
// off the remaining area. alClient controls get whatever is left after all the others. Example: an
// 800x600 client with a 30-high alTop and a 20-high alBottom at 96 dpi leaves 800x550 at y 30 for
// each alClient control.
void TFormWindow::ArrangeChildren(HWND parentWindow, TWinControl& container) {
  RECT area;
  ::GetClientRect(parentWindow, &area);
  std::vector<TNativeControl*> clients;
  for (int i = 0; i < container.ControlCount(); ++i) {
    TControl* control = container.Controls(i);
    TNativeControl* native = NativeOf(control);
    if (!native || !native->ShouldShow()) continue;
    // A zero or negative design height falls back to the native default height; a missing width
    // falls back to 100 design units before scaling.
    const int height = control->Height() > 0 ? Scale(control->Height()) : native->DefaultHeight();
    const int width = Scale(control->Width() > 0 ? control->Width() : 100);
    switch (control->Align()) {
      case TAlign::alTop:
        native->Place(area.left, area.top, Width(area), height);
        area.top += height;
        break;
      case TAlign::alBottom:
        native->Place(area.left, area.bottom - height, Width(area), height);
        area.bottom -= height;
        break;
      case TAlign::alLeft:
        native->Place(area.left, area.top, width, Height(area));
        area.left += width;
        break;
      case TAlign::alRight:
        native->Place(area.right - width, area.top, width, Height(area));
        area.right -= width;
        break;
      case TAlign::alClient:
        clients.push_back(native);
        break;
      case TAlign::alNone:
        native->Place(control->Left(), control->Top(), width, height);
        break;
    }
  }
  for (TNativeControl* native : clients) {
    // Strips that overlap can leave a negative height, which is clamped to zero.
    native->Place(area.left, area.top, Width(area), std::max(0, static_cast<int>(Height(area))));
  }
}

// A control placed directly on the form rearranges the form's children; inside a container, the
// container's native view arranges itself.
void TFormWindow::ArrangeParentOf(TNativeControl& control) {
  TWinControl* parent = control.Control().Parent();
  if (parent == &form_) {
    ArrangeChildren(handle_, form_);
  } else if (TNativeControl* native = NativeOf(parent)) {
    native->Arrange();
  }
}

void TFormWindow::BuildAccelerators() {
  std::vector<ACCEL> table;
  for (TComponent* component : form_.Components()) {
    auto* list = dynamic_cast<TActionList*>(component);
    if (!list) continue;
    for (TAction* action : list->Actions()) {
      const TShortCut shortCut = action->ShortCut();
      // A short cut of zero means the action has none.
      if (!shortCut) continue;
      ACCEL accel = {};
      accel.fVirt = FVIRTKEY;
      if (shortCut & scCtrl) accel.fVirt |= FCONTROL;
      if (shortCut & scShift) accel.fVirt |= FSHIFT;
      if (shortCut & scAlt) accel.fVirt |= FALT;
      // The low byte is the virtual key, and the scCtrl, scShift and scAlt flags set the
      // modifiers. Example: the third short cut found gets id 0xA002 and index 2 in shortCuts_.
      accel.key = shortCut & 0xFF;
      accel.cmd = static_cast<WORD>(kFirstAcceleratorId + shortCuts_.size());
      shortCuts_.push_back(shortCut);
      table.push_back(accel);
    }
  }
  if (!table.empty()) {
    accelerators_ = ::CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
  }
}

void TFormWindow::ApplyIcon() {
  const TPropertyValue* icon = form_.PlainSetting(u"Icon");
  if (!icon) return;
  bigIcon_ = CreateGlyphIcon(icon->text, 32);
  smallIcon_ = CreateGlyphIcon(icon->text, 16);
  ::SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
  ::SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
}

void TFormWindow::ApplyBounds() {
  // While the window is maximized or minimized, only the restore rectangle changes, so it keeps
  // its state and returns to the new bounds when restored.
  if (::IsZoomed(handle_) || ::IsIconic(handle_)) {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    ::GetWindowPlacement(handle_, &placement);
    placement.rcNormalPosition = {form_.Left(), form_.Top(), form_.Left() + form_.Width(),
                                  form_.Top() + form_.Height()};
    ::SetWindowPlacement(handle_, &placement);
  } else {
    ::SetWindowPos(handle_, nullptr, form_.Left(), form_.Top(), form_.Width(), form_.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TFormWindow::ApplyWindowState() {
  // A hidden window takes its state when shown: Changed("Visible") uses SW_SHOWMAXIMIZED for a
  // maximized form.
  if (!::IsWindowVisible(handle_)) return;
  switch (form_.WindowState()) {
    case TWindowState::wsMaximized:
      ::ShowWindow(handle_, SW_MAXIMIZE);
      break;
    case TWindowState::wsMinimized:
      ::ShowWindow(handle_, SW_MINIMIZE);
      break;
    case TWindowState::wsNormal:
      if (::IsZoomed(handle_) || ::IsIconic(handle_)) ::ShowWindow(handle_, SW_RESTORE);
      break;
  }
}

void TFormWindow::ApplySkin() {
  ::DeleteObject(pageBrush_);
  // WM_ERASEBKGND paints with this brush, so the redraw below shows the new scheme.
  pageBrush_ = ::CreateSolidBrush(PageScheme().pageBackground);
  ::RedrawWindow(handle_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void TFormWindow::ReportPlacement() {
  // form_.SetBounds and SetWindowState lead to Changed on the form, which returns early while
  // syncing_ is set instead of moving the window again.
  if (syncing_) return;
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  if (!::GetWindowPlacement(handle_, &placement)) return;
  // The normal rectangle is reported even while the window is maximized or minimized, so the
  // form's bounds are always its restore bounds.
  const RECT& normal = placement.rcNormalPosition;
  TWindowState state = TWindowState::wsNormal;
  if (placement.showCmd == SW_SHOWMAXIMIZED) state = TWindowState::wsMaximized;
  if (placement.showCmd == SW_SHOWMINIMIZED) state = TWindowState::wsMinimized;
  syncing_ = true;
  form_.SetBounds(normal.left, normal.top, Width(normal), Height(normal));
  // The state is taken over only from a visible window, so while hidden the form keeps the state
  // it asks for.
  if (state != form_.WindowState() && ::IsWindowVisible(handle_)) form_.SetWindowState(state);
  syncing_ = false;
}

// The form's active control, or else the first control in tab order, as a dialog does.
void TFormWindow::FocusActiveControl() {
  HWND target = nullptr;
  if (TNativeControl* native = NativeOf(form_.ActiveControl())) target = native->FocusHandle();
  // GetNextDlgTabItem with a null start gives the first tab stop; it is used when there is no
  // active control or its window is hidden.
  if (!target || !::IsWindowVisible(target)) target = ::GetNextDlgTabItem(handle_, nullptr, FALSE);
  if (target && ::GetFocus() != target) ::SetFocus(target);
}

bool TFormWindow::HandleKeyTip(const MSG& message) {
  auto* ribbon = dynamic_cast<TRibbonView*>(NativeOf(FindOwned<TdxRibbon>(form_)));
  if (!ribbon) return false;
  const auto key = static_cast<wchar_t>(message.wParam);
  const bool letter = (key >= L'A' && key <= L'Z') || (key >= L'0' && key <= L'9');
  switch (message.message) {
    case WM_SYSKEYDOWN:
      if (key == VK_MENU) {
        // Bit 30 of lParam marks auto-repeat, so holding Alt shows the key tips only once; Alt
        // itself is still passed on.
        if (!(message.lParam & 0x40000000)) ribbon->ShowKeyTips(true);
        return false;
      }
      // Returning true swallows the key.
      return letter && ribbon->RunKeyTip(key);
    case WM_SYSKEYUP:
    case WM_KEYUP:
      // Alt let go alone keeps the key tips up for the next key, in place of the system menu.
      return key == VK_MENU && ribbon->KeyTipsShown();
    // Any key pressed while key tips are up hides them first; Escape is swallowed even though it
    // runs nothing.
    case WM_KEYDOWN:
      if (!ribbon->KeyTipsShown()) return false;
      ribbon->ShowKeyTips(false);
      return (letter && ribbon->RunKeyTip(key)) || key == VK_ESCAPE;
    default:
      return false;
  }
}

void TFormWindow::ReportFocus(TNativeControl& control) {
  // syncing_ makes the resulting Changed("ActiveControl") return early, so the focus is not moved
  // again.
  if (syncing_ || form_.ActiveControl() == &control.Control()) return;
  syncing_ = true;
  form_.SetActiveControl(&control.Control());
  syncing_ = false;
}

void TFormWindow::Changed(TComponent& component, const char* property) {
  const std::string_view name = property;
  if (&component == &form_) {
    // Form changes made by ReportPlacement and ReportFocus are not applied back to the window.
    if (syncing_) return;
    if (name == "Caption") {
      ::SetWindowTextW(handle_, Wide(form_.Caption()).c_str());
      if (auto* ribbon = FindOwned<TdxRibbon>(form_)) {
        if (TNativeControl* native = NativeOf(ribbon)) native->Changed("Caption");
      }
    } else if (name == "Visible") {
      if (form_.Visible()) {
        ::ShowWindow(handle_,
                     form_.WindowState() == TWindowState::wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOW);
        ::SetForegroundWindow(handle_);
        FocusActiveControl();
      } else {
        ::ShowWindow(handle_, SW_HIDE);
      }
    } else if (name == "Bounds") {
      ApplyBounds();
    } else if (name == "WindowState") {
      ApplyWindowState();
    } else if (name == "ActiveControl") {
      FocusActiveControl();
    }
    return;
  }
  // A component with its own native control gets the change directly. Others go to the view that
  // shows them: a skin change repaints, bar items and actions rebuild the ribbon's items, layout
  // elements update their container, and grid views and columns go to every grid view.
  if (TNativeControl* native = NativeOf(&component)) {
    native->Changed(property);
  } else if (dynamic_cast<TdxSkinController*>(&component)) {
    ApplySkin();
  } else if (dynamic_cast<TBarItem*>(&component) || dynamic_cast<TAction*>(&component)) {
    if (auto* ribbon = FindOwned<TdxRibbon>(form_)) {
      if (TNativeControl* native = NativeOf(ribbon)) native->Changed("Items");
    }
  } else if (auto* element = dynamic_cast<TLayoutElement*>(&component)) {
    if (TNativeControl* native = NativeOf(element->Container())) native->Changed("Layout");
  } else if (dynamic_cast<TGridTableView*>(&component) || dynamic_cast<TGridColumn*>(&component)) {
    for (auto& control : controls_) {
      if (auto* grid = dynamic_cast<TGridView*>(control.get())) grid->ViewChanged(component, name);
    }
  }
}

LRESULT CALLBACK TFormWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TFormWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  // handle_ is null until CreateWindowExW returns and after Release, so messages then get default
  // handling.
  if (!self || !self->handle_) return ::DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  Application().RunHandler([&] { result = self->Handle(message, wParam, lParam); });
  return result;
}

LRESULT TFormWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // WM_CLOSE goes to the form through UserClose instead of DefWindowProcW, so the window is
      // not destroyed here.
      UserClose(form_);
      return 0;
    case WM_SIZE:
      ArrangeChildren(handle_, form_);
      ReportPlacement();
      return 0;
    case WM_MOVE:
      ReportPlacement();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      // The minimum track size is never smaller than the system's own minimum or the form's
      // minimum scaled to the current dpi.
      info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, Scale(form_.MinWidth()));
      info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, Scale(form_.MinHeight()));
      return 0;
    }
    case WM_DPICHANGED:
      // HIWORD(wParam) carries the new dpi, and lParam carries the rectangle the system suggests.
      ApplyDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_NCCALCSIZE:
      // Without the own caption, the default frame calculation applies.
      if (ownCaption_) return CalcClientWithoutCaption(handle_, wParam, lParam);
      break;
    case WM_NCHITTEST:
      return HitTest(lParam);
    case WM_NCACTIVATE:
      // The caption stays active while this window's folder drop-down is visible, even though the
      // popup holds the activation.
      active_ = wParam != FALSE || ShowsDropDown();
      if (TRibbonView* ribbon = CaptionRibbon()) {
        ribbon->Changed("Active");
        // -1: no frame to repaint, the ribbon shows the state.
        return ::DefWindowProcW(handle_, message, wParam, -1);
      }
      break;
    case WM_ACTIVATE:
      // Losing activation hides any ribbon key tips.
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (auto* ribbon = dynamic_cast<TRibbonView*>(NativeOf(FindOwned<TdxRibbon>(form_)))) {
          ribbon->ShowKeyTips(false);
        }
        break;
      }
      NativeBackend().SetActiveWindow(this);
      // Back to the control that had the focus, not to the window itself.
      if (!HIWORD(wParam)) {
        FocusActiveControl();
        // A nonzero HIWORD(wParam) means the window is minimized; then default handling runs
        // instead of setting focus.
        return 0;
      }
      break;
    case WM_COMMAND:
      // HIWORD 1 marks an accelerator, and the range check admits only ids made by
      // BuildAccelerators. Example: 0xA002 runs shortCuts_[2].
      if (HIWORD(wParam) == 1 && LOWORD(wParam) >= kFirstAcceleratorId &&
          LOWORD(wParam) < kFirstAcceleratorId + shortCuts_.size()) {
        UserPressShortCut(form_, shortCuts_[LOWORD(wParam) - kFirstAcceleratorId]);
        return 0;
      }
      break;
    case WM_ERASEBKGND: {
      RECT area;
      ::GetClientRect(handle_, &area);
      ::FillRect(reinterpret_cast<HDC>(wParam), &area, pageBrush_);
      // Returning 1 tells the system the background is already painted with the page brush.
      return 1;
    }
    default:
      break;
  }
  LRESULT routed = 0;
  // Messages not handled above go to RouteToControl first, and to DefWindowProcW only if it
  // declines.
  if (RouteToControl(*this, message, wParam, lParam, routed)) return routed;
  return ::DefWindowProcW(handle_, message, wParam, lParam);
}

}  // namespace rtl::win32
