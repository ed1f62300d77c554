/*
 * Implements actions and action lists. It parses shortcut text into key codes, keeps each action's
 * caption, enabled state and handler, and links each action to the list it is nested in. While a
 * definition is read, SetParentComponent adds the action to its list and SetProperty writes fields
 * directly; after that, the setters report changes through Changed. Either side's
 * BeforeDestruction breaks the link, so the survivor keeps no pointer to the other.
 */
#include "forms/Actions.h"

#include <algorithm>

#include "forms/DefinitionLoader.h"
#include "forms/Settings.h"

namespace rtl {

namespace {

// SameText does the comparison, so "ctrl+" matches "Ctrl+"; a text shorter than the prefix never
// matches.
bool StartsWithAscii(StringView text, StringView prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// A single letter is uppercased and, like a digit, is its own code ('s' gives 0x53). F1 to F24 map
// to 0x70 to 0x87, so "F5" gives 0x74. Anything else, such as "F0", "F25" or "Esc", gives 0.
TShortCut KeyCode(StringView key) {
  if (key.size() == 1) {
    char16_t c = key[0];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return c;
    return 0;
  }
  if (key.size() >= 2 && (key[0] == u'F' || key[0] == u'f')) {
    int number = 0;
    // Every character after the F must be a digit; "F1x" gives 0.
    for (size_t i = 1; i < key.size(); ++i) {
      if (key[i] < u'0' || key[i] > u'9') return 0;
      number = number * 10 + (key[i] - u'0');
    }
    if (number >= 1 && number <= 24) return static_cast<TShortCut>(0x70 + number - 1);
  }
  return 0;
}

}  // namespace

TShortCut TextToShortCut(StringView text) {
  TShortCut modifiers = 0;
  // Modifier prefixes may come in any order, so "Shift+Ctrl+D" and "Ctrl+Shift+D" both give
  // 0x2000|0x4000|0x44 = 0x6044.
  for (;;) {
    if (StartsWithAscii(text, u"Ctrl+")) {
      modifiers |= scCtrl;
      text.remove_prefix(5);
    } else if (StartsWithAscii(text, u"Shift+")) {
      modifiers |= scShift;
      text.remove_prefix(6);
    } else if (StartsWithAscii(text, u"Alt+")) {
      modifiers |= scAlt;
      text.remove_prefix(4);
    } else {
      break;
    }
  }
  TShortCut key = KeyCode(text);
  // Modifiers without a valid key, as in "Ctrl+", give 0 rather than a bare modifier mask.
  return key ? static_cast<TShortCut>(modifiers | key) : 0;
}

void TAction::SetCaption(const String& caption) {
  caption_ = caption;
  Changed("Caption");
}

void TAction::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Changed("Enabled");
}

bool TAction::Execute() {
  if (!enabled_ || !OnExecute) return false;
  // Fire keeps the owning form alive until the handler returns.
  Fire(OnExecute);
  return true;
}

void TAction::SetParentComponent(TComponent* parent) {
  auto* list = dynamic_cast<TActionList*>(parent);
  // In a definition an action may only be nested in an action list. It is appended, so list order
  // follows definition order.
  if (!list) throw EReadError(Name() + u" cannot be placed in " + parent->Name());
  actionList_ = list;
  list->actions_.push_back(this);
}

// The action leaves its list before the base tears anything down, so FindShortCut never returns a
// dying action. actionList_ is already null when the list went first.
void TAction::BeforeDestruction() {
  if (actionList_) {
    auto& actions = actionList_->actions_;
    actions.erase(std::remove(actions.begin(), actions.end(), this), actions.end());
    actionList_ = nullptr;
  }
  TComponent::BeforeDestruction();
}

// Reading writes fields directly instead of calling the setters, so nothing is reported while the
// definition loads.
void TAction::SetProperty(const String& name, const TPropertyValue& value,
                          TDefinitionContext& context) {
  if (name == u"Caption") {
    caption_ = context.Text(value);
  } else if (name == u"Category") {
    category_ = context.Text(value);
  } else if (name == u"ImageIndex") {
    imageIndex_ = context.Integer(value);
  } else if (name == u"ShortCut") {
    shortCut_ = TextToShortCut(context.Text(value));
    // Shortcut text that TextToShortCut rejects fails the read.
    if (!shortCut_) context.Fail(u"Invalid property value");
  } else if (name == u"Enabled") {
    enabled_ = context.Boolean(value);
  } else if (name == u"OnExecute") {
    OnExecute = context.Handler<TNotifyEvent>(value);
  } else {
    TComponent::SetProperty(name, value, context);
  }
}

// Answers the first enabled match in list order. A disabled action with the same shortcut is
// passed over, so a later enabled one still matches.
TAction* TActionList::FindShortCut(TShortCut shortCut) const {
  for (TAction* action : actions_) {
    if (action->ShortCut() == shortCut && action->Enabled()) return action;
  }
  return nullptr;
}

void TActionList::BeforeDestruction() {
  // Back pointers are cleared first, so actions freed afterwards do not try to remove themselves
  // from this list.
  for (TAction* action : actions_) action->actionList_ = nullptr;
  actions_.clear();
  TComponent::BeforeDestruction();
}

void TActionList::SetProperty(const String& name, const TPropertyValue& value,
                              TDefinitionContext& context) {
  if (name == u"Images") {
    images_ = context.ComponentAs<TImageList>(value);
  } else {
    TComponent::SetProperty(name, value, context);
  }
}

}  // namespace rtl
