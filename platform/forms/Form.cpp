/*
 * Implements the life of a form. The constructor registers the form hidden with the application.
 * AfterConstruction reads the definitions with loading_ set, so that a Visible in the definition
 * is only recorded; it then sizes the form, fires OnCreate, and shows the form if the definition
 * asked for that. The first showing runs the first-show observers before the form becomes visible.
 * Close runs OnClose, then the close observers, then the chosen action. Release frees the form
 * later through a posted message that finds it by serial, and waits while any TKeepAlive holds it.
 */
#include "forms/Form.h"

#include <algorithm>

#include "Application.h"

namespace rtl {

namespace {
// Serials start at 1 and only grow, so a posted release names one form even after another form
// reuses its address.
uint64_t g_nextSerial = 1;
}

TForm::TForm(TComponent* owner) : TWinControl(owner), serial_(g_nextSerial++) {
  // The qualified call bypasses TForm::SetVisible, so none of its loading or first-showing logic
  // runs here.
  TControl::SetVisible(false);
  Application().AddForm(this);
}

TForm::~TForm() {
  Application().RemoveForm(this);
}

// The base form adds nothing; overrides add their definitions and handlers.
void TForm::LoadWindow(TWindowReader&) {}

void TForm::CreateParams(TCreateParams&) const {}

// Starts from default parameters and lets the virtual CreateParams adjust them.
TCreateParams TForm::CreationParams() const {
  TCreateParams params;
  CreateParams(params);
  return params;
}

void TForm::AfterConstruction() {
  // While loading_ is set, a Visible from the definition is recorded instead of shown.
  loading_ = true;
  TWindowReader reader;
  LoadWindow(reader);
  reader.ReadInto(*this);
  loading_ = false;
  // Applies the definition's client size through the clamping SetBounds. With ClientWidth 200 and
  // MinWidth 300, the width becomes 300.
  SetBounds(Left(), Top(), clientWidth_, clientHeight_);
  Fire(OnCreate);
  Announce();
  // The form is shown only after OnCreate has run.
  if (visibleInDefinition_) Show();
}

void TForm::SetCaption(const String& caption) {
  caption_ = caption;
  Changed("Caption");
}

void TForm::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, std::max(width, minWidth_), std::max(height, minHeight_));
}

void TForm::SetWindowState(TWindowState state) {
  windowState_ = state;
  Changed("WindowState");
}

void TForm::SetVisible(bool visible) {
  if (loading_) {
    visibleInDefinition_ = visible;
    return;
  }
  // A form freed by caFree cannot be shown again.
  if (visible && closed_) return;
  // The first showing's observers (the stored placement) run before the window becomes
  // visible: it appears where it belongs, and nothing the showing sets off (a script's steps,
  // the user) can close it before its placement is restored.
  const bool firstShowing = visible && !shownOnce_;
  if (firstShowing) {
    shownOnce_ = true;
    // Iterates over a copy, so an observer that adds or removes observers does not disturb the
    // loop.
    for (const Observer& observer : std::vector<Observer>(firstShowObservers_)) {
      Application().RunHandler(observer.callback);
    }
  }
  TWinControl::SetVisible(visible);
  // OnShow fires only on the first showing, once the form is visible.
  if (firstShowing) Fire(OnShow);
}

void TForm::Close() {
  if (closed_ || releasePending_ || Destroying()) return;
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) {
    // Any Release the handler calls is deferred until the handler has returned.
    TKeepAlive keepAlive(this);
    OnClose(this, action);
  }
  // A refused close runs no observers and changes nothing.
  if (action == TCloseAction::caNone) return;
  // A placement that cannot be saved is reported; the form closes all the same.
  for (const Observer& observer : std::vector<Observer>(closeObservers_)) {
    Application().RunHandler(observer.callback);
  }
  switch (action) {
    case TCloseAction::caHide:
      Hide();
      break;
    case TCloseAction::caMinimize:
      SetWindowState(TWindowState::wsMinimized);
      break;
    case TCloseAction::caFree:
      Hide();
      // Set after Hide, so the hide still goes through; after this, Show and Close are ignored.
      closed_ = true;
      Release();
      break;
    case TCloseAction::caNone:
      break;
  }
}

void TForm::Release() {
  // Only the first Release counts; later calls do nothing.
  if (releasePending_ || Destroying()) return;
  releasePending_ = true;
  // While keepers remain, the last TKeepAlive to go posts the release.
  if (keepers_ == 0) PostRelease();
}

void TForm::PostRelease() {
  // The message captures the serial, not the pointer; if the form is no longer found when the
  // message runs, nothing happens.
  uint64_t serial = serial_;
  Application().PostMessage([serial] {
    TForm* form = Application().FindForm(serial);
    // If a keeper appeared after posting, the form is not freed here; that keeper's destructor
    // posts again.
    if (form && form->keepers_ == 0) form->Free();
  });
}

TForm::TKeepAlive::TKeepAlive(TForm* form) : form_(form) {
  if (form_) ++form_->keepers_;
}

TForm::TKeepAlive::~TKeepAlive() {
  if (form_ && --form_->keepers_ == 0 && form_->releasePending_ && !form_->Destroying()) {
    form_->PostRelease();
  }
}

TForm* TForm::OwningForm(TComponent* component) {
  // The walk starts with the component itself and follows owners until it reaches a form or the
  // end of the chain.
  for (TComponent* c = component; c; c = c->Owner()) {
    if (auto* form = dynamic_cast<TForm*>(c)) return form;
  }
  return nullptr;
}

void TForm::SetActiveControl(TControl* control) {
  activeControl_ = control;
  Changed("ActiveControl");
}

bool TForm::IsShortCut(TShortCut shortCut) {
  for (TComponent* component : Components()) {
    if (auto* list = dynamic_cast<TActionList*>(component)) {
      // The first action list that binds the shortcut decides the result; later lists are not
      // asked.
      if (TAction* action = list->FindShortCut(shortCut)) return action->Execute();
    }
  }
  return false;
}

void TForm::AddCloseObserver(TComponent* observer, std::function<void()> onClose) {
  closeObservers_.push_back({observer, std::move(onClose)});
}

void TForm::AddFirstShowObserver(TComponent* observer, std::function<void()> onFirstShow) {
  firstShowObservers_.push_back({observer, std::move(onFirstShow)});
}

void TForm::RemoveObservers(TComponent* observer) {
  auto same = [observer](const Observer& o) { return o.owner == observer; };
  std::erase_if(closeObservers_, same);
  std::erase_if(firstShowObservers_, same);
}

void TForm::BeforeDestruction() {
  if (Destroying()) return;
  // The handler is cleared before it runs, so it fires at most once.
  if (TNotifyEvent onDestroy = std::exchange(OnDestroy, nullptr)) {
    Application().RunHandler([&] { onDestroy(this); });
  }
  TWinControl::BeforeDestruction();
  Application().RemoveForm(this);
}

void TForm::SetProperty(const String& name, const TPropertyValue& value,
                        TDefinitionContext& context) {
  if (name == u"Caption") {
    caption_ = context.Text(value);
  } else if (name == u"ClientWidth") {
    // Stored here and applied only by the SetBounds in AfterConstruction.
    clientWidth_ = context.Integer(value);
  } else if (name == u"ClientHeight") {
    clientHeight_ = context.Integer(value);
  } else if (name == u"Constraints.MinWidth") {
    minWidth_ = context.Integer(value);
  } else if (name == u"Constraints.MinHeight") {
    minHeight_ = context.Integer(value);
  } else if (name == u"OnCreate") {
    OnCreate = context.Handler<TNotifyEvent>(value);
  } else if (name == u"OnShow") {
    OnShow = context.Handler<TNotifyEvent>(value);
  } else if (name == u"OnClose") {
    OnClose = context.Handler<TCloseEvent>(value);
  } else if (name == u"OnDestroy") {
    OnDestroy = context.Handler<TNotifyEvent>(value);
  } else {
    TWinControl::SetProperty(name, value, context);
  }
}

bool TForm::IsPlainSetting(const String& name) const {
  // These settings are accepted without being kept, along with whatever the base accepts.
  return name == u"Color" || name == u"Position" || name == u"Icon" || name.starts_with(u"Font.") ||
         TWinControl::IsPlainSetting(name);
}

void TForm::DescribeState(std::vector<std::pair<String, String>>& state) const {
  state.emplace_back(u"Caption", caption_);
  state.emplace_back(u"Visible", Visible() ? u"True" : u"False");
}

}  // namespace rtl
