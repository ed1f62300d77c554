// A headless backend that plays a script of user input on the first form that is shown, then
// prints what the form shows. Tools and demos use it to drive a window without a screen:
//
//   set cxTextEditName=Meters     type into a field, pick a list item, enter a date or folder
//   click ActionSave              click a button, ribbon button, action or check box
//   key Ctrl+S                    press a shortcut
//   close                         the window's close button
//
// One step per line. The environment variable LHARBEL_FORMS_SCRIPT, when set and no other
// backend is attached, attaches this backend with its text as the script.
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
  // names no component of the form or is not understood.
  void Play(TForm& form);

 private:
  String script_;
  std::FILE* output_;
  bool played_ = false;
};

// Prints DescribeForm's lines and the records of the form's grid views.
void PrintFormState(const TForm& form, std::FILE* output);

}  // namespace rtl
