/*
 * Builds the base detail window from its embedded definition, with the caller's view form and
 * detail parameter. The constructor checks the kind of the view form. LoadWindow wires the
 * definition's two events to FormCreate and FormClose. CreateParams makes the window top-level
 * with its own taskbar button. On creation, the placement storage is pointed at a key named after
 * the class.
 */
#include "Form_Detail.h"

#include "Application.h"
#include "Unit_Registry.h"
#include "Unit_StringTable.h"
#include "Unit_StringTableNames.h"
#include "Unit_TxsUtils.h"
#include "forms/FormStorage.h"

namespace harbel {

namespace {

const char kDefinition[] =
#include "Form_Detail.window.inc"
    ;

}  // namespace

TFormDetail::TFormDetail(rtl::TComponent* viewForm, int32_t detailParam)
    : rtl::TForm(&rtl::Application()), detailParam_(detailParam) {
  // A nullptr view form is accepted and leaves viewForm_ null; any other component that is not a
  // form raises.
  if (auto* form = dynamic_cast<rtl::TForm*>(viewForm)) {
    viewForm_ = form;
  } else if (viewForm) {
    RaiseInternalError(LoadStr(Str::ViewFormWrongClass));
  }
}

void TFormDetail::LoadWindow(rtl::TWindowReader& reader) {
  rtl::TForm::LoadWindow(reader);
  reader.SetTextResolver(LoadStrByName);
  reader.AddDefinition(rtl::Utf8ToString(kDefinition));
  // The lambdas capture this, so the handlers call this window's own methods for as long as it
  // exists.
  reader.AddHandler(u"FormCreate",
                    rtl::TNotifyEvent([this](rtl::TComponent* sender) { FormCreate(sender); }));
  reader.AddHandler(u"FormClose",
                    rtl::TCloseEvent([this](rtl::TComponent* sender, rtl::TCloseAction& action) {
                      FormClose(sender, action);
                    }));
}

void TFormDetail::CreateParams(rtl::TCreateParams& params) const {
  rtl::TForm::CreateParams(params);
  // The app-window style and the desktop as parent give each detail window its own taskbar button.
  params.ExStyle |= rtl::WS_EX_APPWINDOW;
  params.WndParent = rtl::TWindowParent::Desktop;
}

void TFormDetail::FormCreate(rtl::TComponent*) {
  FindComponentAs<rtl::TRegistryStorage>(u"JvAppRegistryStorage")
      ->SetRoot(RegKeyPath() + u"\\Form Storage");
  FindComponentAs<rtl::TFormStorage>(u"JvFormStorage")->SetPath(rtl::AsciiToString(ClassName()));
}

void TFormDetail::FormClose(rtl::TComponent*, rtl::TCloseAction& action) {
  // caFree makes the window free itself once it closes, so no holder may delete it afterwards.
  action = rtl::TCloseAction::caFree;
}

}  // namespace harbel
