// A headless backend that plays a script of user input on the first form that is shown, then
// prints what the form shows. Tools and demos use it to drive a window without a screen:
//
//   set cxTextEditName=Meters     type into a field, pick a list item, enter a date or folder;
//   set cxMemoDesc="  a\nb  "      a value in quotes is taken verbatim, with \" \\ \n \r \t
//   click ActionSave              click a button, ribbon button, action or check box
//   key Ctrl+S                    press a shortcut (one that nothing answers is an error)
//   close                         the window's close button
//   save-grid cxViewPreview PATH  write what a grid view shows to a file, for a program to read
//   save-boxes PATH               list the message boxes shown from here on in a file
//   quiet                         print nothing when the script ends
//
// One step per line. The environment variable LHARBEL_FORMS_SCRIPT, when set and no other
// backend is attached, attaches this backend with its text as the script.
//
// Both files are UTF-8 text with an LF after each line; a backslash, tab, CR or LF inside a
// text is written \\, \t, \r or \n. save-grid writes the column captions, then each record's
// display texts, cells separated by tabs in column order. save-boxes writes one line per box:
// its kind (Warning, Error, Information, Confirmation, Custom), a tab and its text; the file is
// rewritten at each box, and the boxes are shown as without the step.
#pragma once

#include <cstdio>
#include <vector>

#include "String.h"
#include "forms/Backend.h"

namespace rtl {

class TForm;

class TScriptBackend : public TFormsBackend {
 public:
  TScriptBackend(String script, std::FILE* output) : script_(std::move(script)), output_(output) {}

  void ComponentCreated(TComponent&) override {}
  void ComponentChanged(TComponent& component, const char* property) override;
  void ComponentDestroying(TComponent&) override {}

  // Plays the script on the form and prints its state; raises EInvalidOperation for a step that
  // names no component of the form or is not understood, EFCreateError or EWriteError when a
  // file cannot be written.
  void Play(TForm& form);

 private:
  String script_;
  std::FILE* output_;
  bool played_ = false;
};

// Prints DescribeForm's lines and the records of the form's grid views.
void PrintFormState(const TForm& form, std::FILE* output);

}  // namespace rtl
