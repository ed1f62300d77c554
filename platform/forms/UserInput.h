// The user's input, as a backend (or a script, or a test) delivers it: each call does what the
// user's gesture does through the components' own operations, and hands an error that a
// handler raises to the application's default error handling, as the message loop does.
#pragma once

#include "forms/Actions.h"
#include "forms/Component.h"

namespace rtl {

class TForm;

// A click on a button, bar item, action, check box, or the first button of an edit field.
void UserClick(TComponent& component);
// A click on the button of that index in an edit field with buttons.
void UserClickEditButton(TComponent& component, int buttonIndex);
// Typing a text into a text field (cut to its maximum length), picking a list item by its
// text, entering a date in the locale's short form, choosing a folder, or setting a check box
// to "True" or "False". Raises for a control that the user cannot reach (hidden or disabled).
void UserSetValue(TComponent& component, const String& value);
// A shortcut key pressed in the form; answers whether an action or control of the form took it.
bool UserPressShortCut(TForm& form, TShortCut shortCut);
// The window's close button.
void UserClose(TForm& form);

}  // namespace rtl
