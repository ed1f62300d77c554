/*
 * Keeps a form's position, size and window state in the registry, under a key joined from the
 * storage component's Root and the Path. In Loaded, a TFormStorage registers with its owning form:
 * it restores the placement on the first showing and saves it after every close that is not
 * refused. BeforeDestruction removes both observers, so the form never calls a destroyed storage.
 * Without a form or a storage component, nothing is read or written.
 */
#include "forms/FormStorage.h"

#include "Registry.h"
#include "forms/DefinitionLoader.h"
#include "forms/Form.h"

namespace rtl {

namespace {

const char16_t kLeft[] = u"Left";
const char16_t kTop[] = u"Top";
const char16_t kWidth[] = u"Width";
const char16_t kHeight[] = u"Height";
const char16_t kState[] = u"WindowState";

}  // namespace

void TRegistryStorage::SetProperty(const String& name, const TPropertyValue& value,
                                   TDefinitionContext& context) {
  if (name == u"Root") {
    root_ = context.Text(value);
  } else {
    TComponent::SetProperty(name, value, context);
  }
}

bool TRegistryStorage::IsPlainSetting(const String& name) const {
  return name == u"BooleanTrueValues" || name == u"BooleanFalseValues" || name == u"Hive";
}

void TFormStorage::SetPath(const String& path) {
  path_ = path;
  // The stored path always ends with a backslash.
  if (!path_.ends_with(u'\\')) path_.push_back(u'\\');
}

String TFormStorage::PlacementKey() const {
  String path = path_;
  while (path.ends_with(u'\\')) path.pop_back();
  return (storage_ ? storage_->Root() : String()) + u"\\" + path;
}

void TFormStorage::RestorePlacement() {
  TForm* form = TForm::OwningForm(this);
  if (!form || !storage_) return;
  TRegistry registry;
  // A missing key restores nothing, so the form keeps its definition size; the key is opened
  // without being created.
  if (!registry.KeyExists(PlacementKey()) || !registry.OpenKey(PlacementKey(), false)) return;
  // Width and height are both required; a missing left or top falls back to the form's current
  // value.
  if (!registry.ValueExists(kWidth) || !registry.ValueExists(kHeight)) return;
  int left = registry.ValueExists(kLeft) ? registry.ReadInteger(kLeft) : form->Left();
  int top = registry.ValueExists(kTop) ? registry.ReadInteger(kTop) : form->Top();
  form->SetBounds(left, top, registry.ReadInteger(kWidth), registry.ReadInteger(kHeight));
  if (registry.ValueExists(kState)) {
    int state = registry.ReadInteger(kState);
    // Only 0 to 2 are used, matching the three TWindowState values in their declared order; any
    // other number is ignored.
    if (state >= 0 && state <= 2) form->SetWindowState(static_cast<TWindowState>(state));
  }
}

void TFormStorage::SavePlacement() {
  TForm* form = TForm::OwningForm(this);
  if (!form || !storage_) return;
  TRegistry registry;
  if (!registry.OpenKey(PlacementKey(), true)) return;
  registry.WriteInteger(kLeft, form->Left());
  registry.WriteInteger(kTop, form->Top());
  registry.WriteInteger(kWidth, form->Width());
  registry.WriteInteger(kHeight, form->Height());
  // Saved as the enum's ordinal, which is the form RestorePlacement reads back.
  registry.WriteInteger(kState, static_cast<int>(form->WindowState()));
}

void TFormStorage::SetProperty(const String& name, const TPropertyValue& value,
                               TDefinitionContext& context) {
  if (name == u"Storage") {
    // The property must name a component of the window that is a TRegistryStorage; otherwise
    // reading fails.
    storage_ = context.ComponentAs<TRegistryStorage>(value);
  } else if (name == u"Path") {
    SetPath(context.Text(value));
  } else {
    TComponent::SetProperty(name, value, context);
  }
}

void TFormStorage::Loaded() {
  if (TForm* form = TForm::OwningForm(this)) {
    // Both lambdas capture this, which stays valid because BeforeDestruction removes them.
    form->AddFirstShowObserver(this, [this] { RestorePlacement(); });
    form->AddCloseObserver(this, [this] { SavePlacement(); });
  }
}

void TFormStorage::BeforeDestruction() {
  if (TForm* form = TForm::OwningForm(this)) form->RemoveObservers(this);
  TComponent::BeforeDestruction();
}

}  // namespace rtl
