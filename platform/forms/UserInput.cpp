/*
 * Replays user gestures on components by testing the component's concrete type in turn and calling
 * the operation that gesture would trigger. Each entry point does its work inside
 * Application().RunHandler, so a refusal raised here and an exception from a component's own
 * handler go through the same path. Check boxes and edit fields must first pass RequireReachable.
 * A component of no matching type is refused through NotForInput.
 */
#include "forms/UserInput.h"

#include "Application.h"
#include "SysUtils.h"
#include "forms/Editors.h"
#include "forms/Form.h"
#include "forms/Ribbon.h"

namespace rtl {

namespace {

// Only TControl descendants are checked; a component that is not a control passes without a check.
void RequireReachable(const TComponent& component) {
  auto* control = dynamic_cast<const TControl*>(&component);
  if (control && !control->CanFocus()) {
    throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  }
}

[[noreturn]] void NotForInput(const TComponent& component) {
  throw EInvalidOperation(component.Name() + u" does not take this input");
}

}  // namespace

// Bar items and actions are triggered without the reachability check that check boxes and button
// edits get.
void UserClick(TComponent& component) {
  Application().RunHandler([&] {
    if (auto* item = dynamic_cast<TBarItem*>(&component)) {
      item->Click();
    } else if (auto* action = dynamic_cast<TAction*>(&component)) {
      action->Execute();
    } else if (auto* checkBox = dynamic_cast<TCheckBox*>(&component)) {
      RequireReachable(component);
      checkBox->Click();
    } else if (auto* edit = dynamic_cast<TButtonEdit*>(&component)) {
      RequireReachable(component);
      // A plain click on an edit with buttons presses button 0, the first one.
      edit->ClickButton(0);
    } else {
      NotForInput(component);
    }
  });
}

void UserClickEditButton(TComponent& component, int buttonIndex) {
  Application().RunHandler([&] {
    auto* edit = dynamic_cast<TButtonEdit*>(&component);
    if (!edit) NotForInput(component);
    RequireReachable(component);
    edit->ClickButton(buttonIndex);
  });
}

void UserSetValue(TComponent& component, const String& value) {
  Application().RunHandler([&] {
    RequireReachable(component);
    if (auto* edit = dynamic_cast<TTextEdit*>(&component)) {
      String typed = value;
      // A MaxLength of 0 or less means no limit. Otherwise the text is cut in UTF-16 units: with
      // MaxLength 5 the value "abcdefgh" becomes "abcde".
      if (edit->MaxLength() > 0 && typed.size() > static_cast<size_t>(edit->MaxLength())) {
        typed.resize(static_cast<size_t>(edit->MaxLength()));
      }
      edit->SetText(typed);
    } else if (auto* combo = dynamic_cast<TComboBox*>(&component)) {
      const auto& items = combo->Items();
      for (size_t i = 0; i < items.size(); ++i) {
        // The first item that equals the value exactly is selected. The return leaves the handler,
        // so the error below is skipped.
        if (items[i] == value) return combo->SetItemIndex(static_cast<int>(i));
      }
      throw EInvalidOperation(u"'" + value + u"' is not an item of " + component.Name());
    } else if (auto* date = dynamic_cast<TDateEdit*>(&component)) {
      // An empty value clears the date to kNullDate; any other text goes through StrToDate.
      date->SetDate(value.empty() ? kNullDate : StrToDate(value));
    } else if (auto* folder = dynamic_cast<TFolderComboBox*>(&component)) {
      folder->SetPath(value);
    } else if (auto* checkBox = dynamic_cast<TCheckBox*>(&component)) {
      // Only "True", "true" and "1" check the box; any other text, "False" included, unchecks it.
      // Click runs only when the state must change, so the box's own click handling runs as for a
      // real click.
      bool wanted = value == u"True" || value == u"true" || value == u"1";
      if (checkBox->Checked() != wanted) checkBox->Click();
    } else {
      NotForInput(component);
    }
  });
}

bool UserPressShortCut(TForm& form, TShortCut shortCut) {
  bool taken = false;
  // taken starts false, so the answer is false whenever the assignment inside the handler does not
  // complete.
  Application().RunHandler([&] { taken = form.IsShortCut(shortCut); });
  return taken;
}

void UserClose(TForm& form) {
  Application().RunHandler([&] { form.Close(); });
}

}  // namespace rtl
