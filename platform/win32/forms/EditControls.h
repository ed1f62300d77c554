// The edit controls as standard Windows controls: one-line and multi-line edits, edits with an
// ellipsis button, the folder chooser (the full path in an edit, a drop-down button for the
// shell's folder tree), check box, drop-down list and date picker. What the user does in them
// reaches the component through its own operations, so it fires the same events as the program's
// changes.
#pragma once

#include "forms/Editors.h"
#include "win32/forms/FolderDropDown.h"
#include "win32/forms/NativeControl.h"

namespace rtl::win32 {

// An edit, alone or in a panel with a button at its right end.
class TTextControl : public TNativeControl {
 public:
  TTextControl(TFormWindow& form, TControl& control, HWND parent, bool multiLine, bool withButton,
               int maxLength);
  void Changed(const char* property) override;
  void Command(HWND from, WORD code) override;
  void Arrange() override;
  HWND FocusHandle() const override { return edit_; }
  int DefaultHeight() const override;

 protected:
  virtual String ModelText() const = 0;
  virtual void SetModelText(const String& text) = 0;
  virtual void ButtonClicked() {}
  void ShowModelText();
  HWND Button() const { return button_; }

 private:
  HWND edit_ = nullptr;
  HWND button_ = nullptr;
  bool showing_ = false;
};

class TEditControl : public TTextControl {
 public:
  TEditControl(TFormWindow& form, TTextEdit& edit, HWND parent, bool multiLine, bool withButton);

 protected:
  String ModelText() const override { return edit_.Text(); }
  void SetModelText(const String& text) override;
  void ButtonClicked() override;

 private:
  TTextEdit& edit_;
};

// The path in an edit and a drop-down button; the button, F4 or Alt+Down in the edit open the
// shell's folder tree. Where the system offers no folder tree the button opens the folder
// picker dialog instead.
class TFolderControl : public TTextControl {
 public:
  TFolderControl(TFormWindow& form, TFolderComboBox& folder, HWND parent);
  ~TFolderControl() override;

 protected:
  String ModelText() const override { return folder_.Path(); }
  void SetModelText(const String& text) override;
  void ButtonClicked() override;

 private:
  void Browse();
  static LRESULT CALLBACK EditKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR self);

  TFolderComboBox& folder_;
  TFolderDropDown dropDown_;
  HFONT arrowFont_ = nullptr;
};

class TCheckBoxControl : public TNativeControl {
 public:
  TCheckBoxControl(TFormWindow& form, TCheckBox& check, HWND parent);
  void Changed(const char* property) override;
  void Command(HWND from, WORD code) override;
  int DefaultHeight() const override;

 private:
  TCheckBox& check_;
};

class TComboControl : public TNativeControl {
 public:
  TComboControl(TFormWindow& form, TComboBox& combo, HWND parent);
  void Changed(const char* property) override;
  void Command(HWND from, WORD code) override;
  // The window's height includes its dropped-down list.
  void Place(int x, int y, int width, int height) override;

 private:
  TComboBox& combo_;
};

class TDateControl : public TNativeControl {
 public:
  TDateControl(TFormWindow& form, TDateEdit& date, HWND parent);
  void Changed(const char* property) override;
  LRESULT Notify(const NMHDR& header) override;

 private:
  void ShowModelDate();
  TDateEdit& date_;
  bool weekNumbers_ = false;
};

}  // namespace rtl::win32
