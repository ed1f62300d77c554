/*
 * Implements the edit-like controls as standard Windows controls bound to their components,
 * keeping the window and the component in step in both directions. Changed pushes a component
 * property into the window. Command or Notify turn what the user did into a component setter, run
 * inside Application().RunHandler. Each write is compared with the current value first, so neither
 * side echoes back to the other. Each control reports to the form when it gains the focus. The
 * text controls share one base that builds an edit, optionally inside a panel with a button, and
 * leaves reading and writing the model text to subclasses.
 */
#include "win32/forms/EditControls.h"

#include <shlobj.h>

#include "Application.h"
#include "SysUtils.h"
#include "forms/UserInput.h"
#include "win32/forms/FormWindow.h"

namespace rtl::win32 {

namespace {

// The button's width at the form's base scale; the form scales it.
constexpr int kButtonWidth = 22;

String WindowText(HWND window) {
  // The buffer has room for the terminator, and only the count actually copied is used. A failed
  // read, which copies 0 characters, gives an empty string.
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, text.data(), length + 1);
  return FromWide(text.data(), static_cast<size_t>(std::max(0, copied)));
}

bool PlainBoolean(const TComponent& component, const String& name) {
  const TPropertyValue* value = component.PlainSetting(name);
  // True only for an identifier setting whose text is True; a missing setting, another kind or
  // other text counts as false.
  return value && value->kind == TPropertyValue::Kind::Identifier && value->text == u"True";
}

// A multi-line edit keeps Enter for new lines but lets Tab move on to the next control.
LRESULT CALLBACK TabLeavesMemo(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR) {
  // Asks the edit first, then removes flags from its answer.
  LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
  // Dropping DLGC_WANTTAB lets dialog navigation take Tab. For the Tab key-down itself, the edit's
  // claim on all keys is dropped too. On WM_NCDESTROY, the window's last message, the subclass
  // removes itself.
  if (message == WM_GETDLGCODE) {
    const auto* key = reinterpret_cast<const MSG*>(lParam);
    result &= ~DLGC_WANTTAB;
    if (key && key->message == WM_KEYDOWN && key->wParam == VK_TAB) result &= ~DLGC_WANTALLKEYS;
  } else if (message == WM_NCDESTROY) {
    ::RemoveWindowSubclass(window, TabLeavesMemo, 1);
  }
  return result;
}

}  // namespace

// ---- edits ------------------------------------------------------------------------------------

TTextControl::TTextControl(TFormWindow& form, TControl& control, HWND parent, bool multiLine,
                           bool withButton, int maxLength)
    : TNativeControl(form, control) {
  // A one-line edit scrolls sideways. A multi-line edit wraps, scrolls vertically and keeps Enter
  // for itself.
  DWORD editStyle = WS_TABSTOP | ES_AUTOHSCROLL;
  if (multiLine)
    editStyle = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
  if (withButton) {
    // With a button, the edit and the button are children of a panel and visible from the start,
    // and Arrange splits the panel between them.
    HWND panel = Create(kPanelClass, L"", WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, parent);
    edit_ = Create(WC_EDITW, L"", editStyle | WS_VISIBLE, WS_EX_CLIENTEDGE, panel);
    button_ = Create(WC_BUTTONW, L"...", BS_PUSHBUTTON | WS_VISIBLE, 0, panel);
  } else {
    edit_ = Create(WC_EDITW, L"", editStyle, WS_EX_CLIENTEDGE, parent);
  }
  // A zero or negative length keeps the edit's default limit.
  if (maxLength > 0) ::SendMessageW(edit_, EM_LIMITTEXT, static_cast<WPARAM>(maxLength), 0);
  // Subclass id 1 must match the id that TabLeavesMemo removes.
  if (multiLine) ::SetWindowSubclass(edit_, TabLeavesMemo, 1, 0);
}

void TTextControl::ShowModelText() {
  const String text = ModelText();
  // Skipping an unchanged text keeps the caret and selection where they are, and sends no
  // EN_CHANGE.
  if (WindowText(edit_) == text) return;
  // showing_ marks the EN_CHANGE that SetWindowTextW sends as the control's own, so Command does
  // not write it back to the model.
  showing_ = true;
  ::SetWindowTextW(edit_, Wide(text).c_str());
  showing_ = false;
}

void TTextControl::Changed(const char* property) {
  const std::string_view name = property;
  // A plain edit calls its text Text and the folder chooser calls it Path; both redisplay the
  // model's text.
  if (name == "Text" || name == "Path") {
    ShowModelText();
  } else {
    TNativeControl::Changed(property);
  }
}

void TTextControl::Command(HWND from, WORD code) {
  // Only changes the user makes reach the model, and only when the text differs from the model's.
  if (from == edit_ && code == EN_CHANGE && !showing_) {
    const String text = WindowText(edit_);
    if (text != ModelText()) SetModelText(text);
  } else if (from == edit_ && code == EN_SETFOCUS) {
    Form().ReportFocus(*this);
  } else if (from == button_ && code == BN_CLICKED) {
    ButtonClicked();
  }
}

void TTextControl::Arrange() {
  // Without a button the control is the edit alone and needs no inner layout.
  if (!button_) return;
  RECT area;
  ::GetClientRect(Handle(), &area);
  const int button = Form().Scale(kButtonWidth);
  // Example at the base scale: a 200x21 panel gives the edit 0 to 178 and the button the last 22
  // pixels. In a panel narrower than the button, the edit has width 0 and the button starts at 0.
  PlaceWindow(edit_, 0, 0, std::max(0, Width(area) - button), Height(area));
  PlaceWindow(button_, std::max(0, Width(area) - button), 0, button, Height(area));
}

// The height of a one-line edit at the base scale, scaled by the form.
int TTextControl::DefaultHeight() const {
  return Form().Scale(21);
}

TEditControl::TEditControl(TFormWindow& form, TTextEdit& edit, HWND parent, bool multiLine,
                           bool withButton)
    : TTextControl(form, edit, parent, multiLine, withButton, edit.MaxLength()), edit_(edit) {
  // Called here rather than in the base constructor, because ModelText is virtual and reads edit_,
  // which only this class sets.
  ShowModelText();
}

void TEditControl::SetModelText(const String& text) {
  // The component setter runs inside RunHandler, like every other setter the user's actions reach.
  Application().RunHandler([&] { edit_.SetText(text); });
}

void TEditControl::ButtonClicked() {
  UserClickEditButton(edit_, 0);
}

TFolderControl::TFolderControl(TFormWindow& form, TFolderComboBox& folder, HWND parent)
    : TTextControl(form, folder, parent, false, true, 0), folder_(folder) {
  // Called here for the same reason as in TEditControl: folder_ is set only in this class.
  ShowModelText();
  // The drop-down arrow, from the symbol font that the system's own controls draw with.
  arrowFont_ = ::CreateFontW(-form.Scale(13), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             SYMBOL_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH, L"Marlett");
  ::SendMessageW(Button(), WM_SETFONT, reinterpret_cast<WPARAM>(arrowFont_), FALSE);
  ::SetWindowTextW(Button(), L"6");
  ::SetWindowSubclass(FocusHandle(), EditKeys, 1, reinterpret_cast<DWORD_PTR>(this));
}

TFolderControl::~TFolderControl() {
  // The drop-down is closed before the subclass and font are removed, since its callback captures
  // this.
  dropDown_.Close();
  ::RemoveWindowSubclass(FocusHandle(), EditKeys, 1);
  ::DeleteObject(arrowFont_);
}

LRESULT CALLBACK TFolderControl::EditKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR self) {
  // F4 or Alt+Down open the drop-down; Alt+Down arrives as WM_SYSKEYDOWN.
  const bool opens =
      (message == WM_KEYDOWN && wParam == VK_F4) || (message == WM_SYSKEYDOWN && wParam == VK_DOWN);
  if (!opens) return ::DefSubclassProc(window, message, wParam, lParam);
  auto* control = reinterpret_cast<TFolderControl*>(self);
  Application().RunHandler([&] { control->ButtonClicked(); });
  // These keys are consumed, so the edit never sees them.
  return 0;
}

void TFolderControl::SetModelText(const String& text) {
  Application().RunHandler([&] { folder_.SetPath(text); });
}

void TFolderControl::ButtonClicked() {
  // The button toggles: pressing it while the drop-down is open closes it.
  if (dropDown_.IsOpen()) {
    dropDown_.Close();
    return;
  }
  RECT field;
  ::GetWindowRect(Handle(), &field);
  const TPropertyValue* setting = folder_.PlainSetting(u"Properties.DropDownWidth");
  // An integer DropDownWidth setting, scaled, sets the width; any other kind, or no setting, uses
  // the field's full screen width.
  const int width = setting && setting->kind == TPropertyValue::Kind::Integer
                        ? Form().Scale(static_cast<int>(setting->integer))
                        : Width(field);
  HWND edit = FocusHandle();
  // The drop-down is 300 pixels high at the base scale. Its callback writes the chosen path
  // through SetModelText and then returns the focus to the edit.
  const bool opened =
      dropDown_.Open(Form().Handle(), field, width, Form().Scale(300), Form().Font(),
                     folder_.Path(), [this, edit](const String& path) {
                       SetModelText(path);
                       ::SetFocus(edit);
                     });
  // When the drop-down cannot open, the modal folder dialog is shown instead.
  if (!opened) Browse();
}

void TFolderControl::Browse() {
  // Both shell calls expect buffers of MAX_PATH characters.
  std::wstring display(MAX_PATH, L'\0');
  const TPropertyValue* setting = folder_.PlainSetting(u"Properties.DialogTitle");
  const std::wstring title = Wide(setting ? setting->text : String());
  BROWSEINFOW browse = {};
  browse.hwndOwner = Form().Handle();
  browse.pszDisplayName = display.data();
  browse.lpszTitle = title.c_str();
  // Only file-system folders can be chosen.
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&browse);
  // Cancelling answers null and leaves the path as it was.
  if (!chosen) return;
  std::wstring path(MAX_PATH, L'\0');
  const bool ok = ::SHGetPathFromIDListW(chosen, path.data());
  ::CoTaskMemFree(chosen);
  // c_str stops at the terminator, so the buffer's unused tail is dropped.
  if (ok) SetModelText(FromWide(path.c_str()));
}

// ---- check box, list, date --------------------------------------------------------------------

TCheckBoxControl::TCheckBoxControl(TFormWindow& form, TCheckBox& check, HWND parent)
    : TNativeControl(form, check), check_(check) {
  // BS_CHECKBOX does not toggle itself on a click. The box shows only the state that
  // Changed("Checked") sets from the component.
  Create(WC_BUTTONW, Wide(check.Caption()).c_str(), BS_CHECKBOX | WS_TABSTOP, 0, parent);
  Changed("Checked");
}

int TCheckBoxControl::DefaultHeight() const {
  return Form().Scale(19);
}

void TCheckBoxControl::Changed(const char* property) {
  if (std::string_view(property) == "Checked") {
    ::SendMessageW(Handle(), BM_SETCHECK, check_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  } else {
    TNativeControl::Changed(property);
  }
}

void TCheckBoxControl::Command(HWND, WORD code) {
  // Every click goes to the component as a user click.
  if (code == BN_CLICKED) UserClick(check_);
  if (code == BN_SETFOCUS) Form().ReportFocus(*this);
}

TComboControl::TComboControl(TFormWindow& form, TComboBox& combo, HWND parent)
    : TNativeControl(form, combo), combo_(combo) {
  // A drop-down list, so the user can only pick items, not type.
  Create(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, parent);
  for (const String& item : combo.Items()) {
    ::SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
  }
  // Shows the component's initial index; -1 clears the selection.
  Changed("ItemIndex");
}

void TComboControl::Changed(const char* property) {
  if (std::string_view(property) == "ItemIndex") {
    ::SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(combo_.ItemIndex()), 0);
  } else {
    TNativeControl::Changed(property);
  }
}

void TComboControl::Command(HWND, WORD code) {
  if (code == CBN_SELCHANGE) {
    const auto index = static_cast<int>(::SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
    // Only a new index is written, so reselecting the current item changes nothing.
    if (index != combo_.ItemIndex()) {
      Application().RunHandler([&] { combo_.SetItemIndex(index); });
    }
  } else if (code == CBN_SETFOCUS) {
    Form().ReportFocus(*this);
  }
}

void TComboControl::Place(int x, int y, int width, int height) {
  // The window's height covers both the closed field and the list, so 200 pixels at the base
  // scale, scaled, are added for the list.
  TNativeControl::Place(x, y, width, height + Form().Scale(200));
}

TDateControl::TDateControl(TFormWindow& form, TDateEdit& date, HWND parent)
    : TNativeControl(form, date), date_(date) {
  // Read once here and applied each time the calendar drops down.
  weekNumbers_ = PlainBoolean(date, u"Properties.WeekNumbers");
  Create(DATETIMEPICK_CLASSW, L"", DTS_SHORTDATEFORMAT | WS_TABSTOP, 0, parent);
  ShowModelDate();
}

void TDateControl::ShowModelDate() {
  // A null date leaves the picker showing whatever it had, such as the current date right after
  // creation.
  if (date_.Date() == kNullDate) return;
  int year, month, day;
  DecodeDate(date_.Date(), year, month, day);
  // The time fields stay 0; only the date is set.
  SYSTEMTIME time = {};
  time.wYear = static_cast<WORD>(year);
  time.wMonth = static_cast<WORD>(month);
  time.wDay = static_cast<WORD>(day);
  ::SendMessageW(Handle(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

void TDateControl::Changed(const char* property) {
  if (std::string_view(property) == "Date") {
    ShowModelDate();
  } else {
    TNativeControl::Changed(property);
  }
}

LRESULT TDateControl::Notify(const NMHDR& header) {
  if (header.code == DTN_DATETIMECHANGE) {
    const auto& change = reinterpret_cast<const NMDATETIMECHANGE&>(header);
    // Anything other than a valid date is ignored, so the model never receives a null date from
    // here.
    if (change.dwFlags != GDT_VALID) return 0;
    const TDateTime chosen = EncodeDate(change.st.wYear, change.st.wMonth, change.st.wDay);
    // Only a date that differs from the model's is written.
    if (chosen != date_.Date()) Application().RunHandler([&] { date_.SetDate(chosen); });
  } else if (header.code == DTN_DROPDOWN && weekNumbers_) {
    // The month calendar exists only while it is dropped down. Week numbers are therefore switched
    // on each time it opens, and the calendar is then resized to the minimum size that fits them.
    HWND calendar = reinterpret_cast<HWND>(::SendMessageW(Handle(), DTM_GETMONTHCAL, 0, 0));
    if (calendar) {
      ::SetWindowLongPtrW(calendar, GWL_STYLE,
                          ::GetWindowLongPtrW(calendar, GWL_STYLE) | MCS_WEEKNUMBERS);
      RECT needed = {};
      ::SendMessageW(calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&needed));
      ::SetWindowPos(calendar, nullptr, 0, 0, Width(needed), Height(needed),
                     SWP_NOMOVE | SWP_NOZORDER);
    }
  } else if (header.code == NM_SETFOCUS) {
    Form().ReportFocus(*this);
  }
  // These notification codes all expect 0 as the answer.
  return 0;
}

}  // namespace rtl::win32
