/*
 * Walks the application's forms to push one skin name onto their ribbons and skin controllers, and
 * to close export-set editors one at a time, handling a message after each close.
 */
#include "Unit_LibraryForms.h"

#include "Application.h"
#include "Form_Export_Detail_1HarbelText.h"
#include "forms/Ribbon.h"
#include "forms/Settings.h"

namespace harbel {

void ApplySkinToLibraryForms(const rtl::String& skinName) {
  for (rtl::TForm* form : rtl::Application().Forms()) {
    for (int i = 0; i < form->ControlCount(); ++i) {
      if (auto* ribbon = dynamic_cast<rtl::TdxRibbon*>(form->Controls(i))) {
        ribbon->SetColorSchemeName(skinName);
      }
    }
    for (rtl::TComponent* component : form->Components()) {
      if (auto* skinController = dynamic_cast<rtl::TdxSkinController*>(component)) {
        skinController->SetSkinName(skinName);
      }
    }
  }
}

void CloseExportEditorWindows() {
  rtl::TApplication& application = rtl::Application();
  // Counting down means a form that leaves the list after closing never shifts the index of a form
  // still to be visited.
  for (int i = application.FormCount() - 1; i >= 0; --i) {
    // A message handled below may have destroyed more than one form.
    if (i >= application.FormCount()) continue;
    rtl::TForm* form = application.Forms()[static_cast<size_t>(i)];
    if (!dynamic_cast<TFormExportDetail1HarbelText*>(form)) continue;
    form->Close();
    application.HandleMessage();
  }
}

}  // namespace harbel
