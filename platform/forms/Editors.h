// Edit controls: one-line and multi-line text, text with buttons, check box, drop-down list,
// date field and folder chooser. Setting a value, by the program or through UserInput.h, fires
// the same change events; reading the window definition fires none.
#pragma once

#include <vector>

#include "SysUtils.h"
#include "forms/Control.h"

namespace rtl {

class TTextEdit : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TTextEdit"; }

  const String& Text() const { return text_; }
  // Fires OnChange when the text differs from the current one.
  void SetText(const String& text);
  // Typing is limited to MaxLength characters (0: no limit); SetText is not.
  int MaxLength() const { return maxLength_; }

  TNotifyEvent OnChange;

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void DescribeState(std::vector<std::pair<String, String>>& state) const override;

 protected:
  bool IsPlainSetting(const String& name) const override;

 private:
  String text_;
  int maxLength_ = 0;
};

class TMemo : public TTextEdit {
 public:
  using TTextEdit::TTextEdit;
  const char* ClassName() const override { return "TMemo"; }
};

// A text field with buttons at its right end (an ellipsis button, for example).
class TButtonEdit : public TTextEdit {
 public:
  using TTextEdit::TTextEdit;
  const char* ClassName() const override { return "TButtonEdit"; }

  int ButtonCount() const { return buttonCount_; }
  // Fires OnButtonClick for an existing button of an enabled field.
  void ClickButton(int index);

  TEditButtonClickEvent OnButtonClick;

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;

 private:
  int buttonCount_ = 1;
};

class TCheckBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TCheckBox"; }

  const String& Caption() const { return caption_; }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // What a user's click does: toggles the check and fires OnClick.
  void Click();

  TNotifyEvent OnClick;

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void DescribeState(std::vector<std::pair<String, String>>& state) const override;

 protected:
  bool IsPlainSetting(const String& name) const override;

 private:
  String caption_;
  bool checked_ = false;
};

// A drop-down list of fixed items; its text is the selected item's.
class TComboBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TComboBox"; }

  const std::vector<String>& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  // Selects an item (-1: none); fires OnChange when the selection changes.
  void SetItemIndex(int index);
  String Text() const;

  TNotifyEvent OnChange;

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void Loaded() override;
  void DescribeState(std::vector<std::pair<String, String>>& state) const override;

 protected:
  bool IsPlainSetting(const String& name) const override;

 private:
  std::vector<String> items_;
  int itemIndex_ = -1;
  String definitionText_;
};

// A date field without time part. kNullDate stands for an empty field.
inline constexpr TDateTime kNullDate = -700000.0;

class TDateEdit : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TDateEdit"; }

  TDateTime Date() const { return date_; }
  // Keeps the day only; fires OnChange when the date changes.
  void SetDate(TDateTime date);

  TNotifyEvent OnChange;

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void DescribeState(std::vector<std::pair<String, String>>& state) const override;

 protected:
  bool IsPlainSetting(const String& name) const override;

 private:
  TDateTime date_ = kNullDate;
};

// A folder chooser over the shell's folder tree, showing the chosen folder's full path.
class TFolderComboBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TFolderComboBox"; }

  const String& Path() const { return path_; }
  void SetPath(const String& path);

  void DescribeState(std::vector<std::pair<String, String>>& state) const override;

 protected:
  bool IsPlainSetting(const String& name) const override;

 private:
  String path_;
};

}  // namespace rtl
