// The file-save dialog as a component: its settings come from the window definition, and
// running it goes through the active dialog service (Dialogs.h).
#pragma once

#include "Dialogs.h"
#include "forms/Component.h"

namespace rtl {

class TSaveDialog : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TSaveDialog"; }

  const SaveDialogOptions& Options() const { return options_; }
  void SetInitialDir(const String& folder) { options_.InitialDir = folder; }
  const String& FileName() const { return fileName_; }
  // True with the chosen full file name in FileName; false when the user cancelled.
  bool Execute();

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;

 private:
  SaveDialogOptions options_;
  String fileName_;
};

}  // namespace rtl
