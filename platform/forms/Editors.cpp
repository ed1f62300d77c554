/*
 * Implements the edit controls. Each class reads its own definition properties in SetProperty,
 * hands every other name to its base class, names in IsPlainSetting the settings it accepts
 * without keeping them, and reports its visible state as name/value pairs in DescribeState. The
 * value setters compare with the current value first, store the new one, report it through Changed
 * and only then fire the change handler, so an unchanged value fires nothing. SetProperty writes
 * the fields directly, which is why reading a definition fires no events. TComboBox keeps the
 * definition's text until Loaded and selects the matching item only then.
 */
#include "forms/Editors.h"

#include <cmath>

#include "forms/DefinitionLoader.h"

namespace rtl {

namespace {

// Gives the literal texts that DescribeState reports for flags.
const char16_t* BoolText(bool value) {
  return value ? u"True" : u"False";
}

// Looks are a backend's business: every edit control keeps its style settings as they are.
bool IsStyleSetting(const String& name) {
  return name.starts_with(u"Style.");
}

}  // namespace

// An equal text returns at once, so neither Changed nor OnChange runs. The handler runs after the
// field is stored, so it reads the new text.
void TTextEdit::SetText(const String& text) {
  if (text == text_) return;
  text_ = text;
  Changed("Text");
  Fire(OnChange);
}

void TTextEdit::SetProperty(const String& name, const TPropertyValue& value,
                            TDefinitionContext& context) {
  if (name == u"Text") {
    // Writes the field rather than calling SetText, so reading the definition fires no OnChange.
    text_ = context.Text(value);
  } else if (name == u"Properties.MaxLength") {
    maxLength_ = context.Integer(value);
  } else if (name == u"Properties.OnChange") {
    OnChange = context.Handler<TNotifyEvent>(value);
  } else {
    TWinControl::SetProperty(name, value, context);
  }
}

bool TTextEdit::IsPlainSetting(const String& name) const {
  // Style settings and ScrollBars are accepted and otherwise ignored.
  return IsStyleSetting(name) || name == u"Properties.ScrollBars";
}

// DescribeForm joins these pairs into a line such as "Name: Text=abc, Enabled=True".
void TTextEdit::DescribeState(std::vector<std::pair<String, String>>& state) const {
  state.emplace_back(u"Text", text_);
  state.emplace_back(u"Enabled", BoolText(Enabled()));
}

void TButtonEdit::ClickButton(int index) {
  // Nothing happens for a disabled field, for an index outside 0 to ButtonCount - 1, or when no
  // handler is bound. With the default count of 1, only index 0 fires.
  if (!Enabled() || index < 0 || index >= buttonCount_ || !OnButtonClick) return;
  // The lambda captures this local copy by reference, so Fire must call it before ClickButton
  // returns.
  TEditButtonClickEvent handler = OnButtonClick;
  Fire([&handler, index](TComponent* sender) { handler(sender, index); });
}

void TButtonEdit::SetProperty(const String& name, const TPropertyValue& value,
                              TDefinitionContext& context) {
  if (name == u"Properties.ButtonCount") {
    buttonCount_ = context.Integer(value);
  } else if (name == u"Properties.OnButtonClick") {
    OnButtonClick = context.Handler<TEditButtonClickEvent>(value);
  } else {
    TTextEdit::SetProperty(name, value, context);
  }
}

// Changes the state without firing OnClick; only Click fires it.
void TCheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Changed("Checked");
}

// A disabled box ignores the click. The check is toggled before OnClick runs, so the handler sees
// the new state.
void TCheckBox::Click() {
  if (!Enabled()) return;
  SetChecked(!checked_);
  Fire(OnClick);
}

void TCheckBox::SetProperty(const String& name, const TPropertyValue& value,
                            TDefinitionContext& context) {
  if (name == u"Caption") {
    caption_ = context.Text(value);
  } else if (name == u"Checked") {
    checked_ = context.Boolean(value);
  } else if (name == u"OnClick") {
    OnClick = context.Handler<TNotifyEvent>(value);
  } else {
    TWinControl::SetProperty(name, value, context);
  }
}

bool TCheckBox::IsPlainSetting(const String& name) const {
  return IsStyleSetting(name) || name == u"Transparent";
}

void TCheckBox::DescribeState(std::vector<std::pair<String, String>>& state) const {
  state.emplace_back(u"Checked", BoolText(checked_));
  state.emplace_back(u"Enabled", BoolText(Enabled()));
}

void TComboBox::SetItemIndex(int index) {
  // Any index outside -1 to size - 1 becomes -1. With 3 items, both 3 and -5 clear the selection.
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  // The index is normalised before the comparison, so an invalid index while nothing is selected
  // fires nothing.
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Changed("ItemIndex");
  Fire(OnChange);
}

String TComboBox::Text() const {
  // No selection (-1) gives an empty text.
  return itemIndex_ >= 0 ? items_[static_cast<size_t>(itemIndex_)] : String();
}

void TComboBox::SetProperty(const String& name, const TPropertyValue& value,
                            TDefinitionContext& context) {
  if (name == u"Properties.Items") {
    items_ = context.Texts(value);
  } else if (name == u"Text") {
    // Matched against the items only in Loaded, once every property has been read, so the order of
    // Text and Items in the definition does not matter.
    definitionText_ = context.Text(value);
  } else if (name == u"Properties.OnChange") {
    OnChange = context.Handler<TNotifyEvent>(value);
  } else {
    TWinControl::SetProperty(name, value, context);
  }
}

// The loop does not stop at a match, so with duplicates the last one wins: items A, B, A with text
// A select 2. If no item matches, the selection stays as it was. No OnChange fires.
void TComboBox::Loaded() {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] == definitionText_) itemIndex_ = static_cast<int>(i);
  }
}

bool TComboBox::IsPlainSetting(const String& name) const {
  return IsStyleSetting(name) || name == u"Properties.DropDownListStyle";
}

void TComboBox::DescribeState(std::vector<std::pair<String, String>>& state) const {
  state.emplace_back(u"Text", Text());
  state.emplace_back(u"Enabled", BoolText(Enabled()));
}

void TDateEdit::SetDate(TDateTime date) {
  // Truncation drops the time part, for example 45000.75 becomes 45000; the empty-field value is
  // left untouched.
  if (date != kNullDate) date = std::trunc(date);
  // The comparison comes after truncation, so another time on the same day fires nothing.
  if (date == date_) return;
  date_ = date;
  Changed("Date");
  Fire(OnChange);
}

void TDateEdit::SetProperty(const String& name, const TPropertyValue& value,
                            TDefinitionContext& context) {
  // Only the change handler is read here; every other name, the date included, goes to
  // TWinControl.
  if (name == u"Properties.OnChange") {
    OnChange = context.Handler<TNotifyEvent>(value);
  } else {
    TWinControl::SetProperty(name, value, context);
  }
}

bool TDateEdit::IsPlainSetting(const String& name) const {
  return IsStyleSetting(name) || name == u"Properties.ShowTime" ||
         name == u"Properties.WeekNumbers";
}

void TDateEdit::DescribeState(std::vector<std::pair<String, String>>& state) const {
  // An empty field is reported as an empty text rather than through DateToStr.
  state.emplace_back(u"Date", date_ == kNullDate ? String() : DateToStr(date_));
  state.emplace_back(u"Enabled", BoolText(Enabled()));
}

// Unlike the other controls, this class has no change event to fire; only Changed reports the new
// path.
void TFolderComboBox::SetPath(const String& path) {
  if (path == path_) return;
  path_ = path;
  Changed("Path");
}

bool TFolderComboBox::IsPlainSetting(const String& name) const {
  return IsStyleSetting(name) || name == u"Properties.ShowFullPath" ||
         name == u"Properties.DropDownWidth" || name == u"Properties.DialogTitle";
}

void TFolderComboBox::DescribeState(std::vector<std::pair<String, String>>& state) const {
  state.emplace_back(u"Path", path_);
  state.emplace_back(u"Enabled", BoolText(Enabled()));
}

}  // namespace rtl
