/*
 * Runs the save dialog through the current dialog service and loads its title, filter, default
 * extension and options from the window definition.
 */
#include "forms/SaveDialog.h"

#include "forms/DefinitionLoader.h"

namespace rtl {

bool TSaveDialog::Execute() {
  // Works on a copy, which is passed in holding the current name, so a cancelled dialog leaves
  // fileName_ unchanged.
  String chosen = fileName_;
  if (!Dialogs().SaveDialog(options_, chosen)) return false;
  fileName_ = chosen;
  return true;
}

void TSaveDialog::SetProperty(const String& name, const TPropertyValue& value,
                              TDefinitionContext& context) {
  if (name == u"Title") {
    options_.Title = context.Text(value);
  } else if (name == u"Filter") {
    options_.Filter = context.Text(value);
  } else if (name == u"DefaultExt") {
    options_.DefaultExt = context.Text(value);
  } else if (name == u"Options") {
    // All three flags are cleared first, so the listed identifiers replace any earlier options; an
    // unknown identifier goes to context.Fail.
    options_.HideReadOnly = options_.PathMustExist = options_.EnableSizing = false;
    for (const String& option : context.Identifiers(value)) {
      if (option == u"ofHideReadOnly") {
        options_.HideReadOnly = true;
      } else if (option == u"ofPathMustExist") {
        options_.PathMustExist = true;
      } else if (option == u"ofEnableSizing") {
        options_.EnableSizing = true;
      } else {
        context.Fail(u"Invalid property value");
      }
    }
  } else {
    TComponent::SetProperty(name, value, context);
  }
}

}  // namespace rtl
