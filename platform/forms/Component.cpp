/*
 * Implements the component tree. Each component registers with its owner when constructed and
 * frees what it owns before it goes. The backend hears about creation and changes only after
 * Announce. Teardown runs Free, then BeforeDestruction while the whole object still exists, then
 * the destructors; destroying_ stops steps from repeating and silences change reports.
 * FormsBackend falls back to a script-driven backend named in the environment.
 */
#include "forms/Component.h"

#include <algorithm>

#include "OsCalls.h"
#include "forms/Backend.h"
#include "forms/Definition.h"
#include "forms/DefinitionLoader.h"
#include "forms/Form.h"
#include "forms/ScriptBackend.h"

namespace rtl {

namespace {

TFormsBackend* g_backend = nullptr;

}  // namespace

TFormsBackend* FormsBackend() {
  // A script in the environment drives the windows when nothing else is attached.
  static bool checked = false;
  // The environment is read only on the first call, and only if no backend was attached before it.
  // A later SetFormsBackend(nullptr) leaves the program headless.
  if (!checked) {
    checked = true;
    String script;
    if (!g_backend && Os().getEnv("LHARBEL_FORMS_SCRIPT", &script)) {
      // A function-local static, so the script backend lives until the program ends.
      static TScriptBackend scripted(script, stdout);
      g_backend = &scripted;
    }
  }
  return g_backend;
}

TFormsBackend* SetFormsBackend(TFormsBackend* backend) {
  TFormsBackend* previous = g_backend;
  g_backend = backend;
  return previous;
}

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->InsertComponent(this);
}

TComponent::~TComponent() {
  // A component deleted without Free still frees its children here; after Free, BeforeDestruction
  // has already done it.
  if (!destroying_) DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::Free() {
  // A repeat call during destruction, such as an owner freeing a component that is already going,
  // returns at once.
  if (destroying_) return;
  BeforeDestruction();
  delete this;
}

void TComponent::BeforeDestruction() {
  // Set first, so Changed stays silent and Free does nothing for the rest of the teardown.
  destroying_ = true;
  if (TFormsBackend* backend = FormsBackend(); announced_ && backend) {
    backend->ComponentDestroying(*this);
  }
  DestroyComponents();
}

// Each child's destructor removes it from components_ through RemoveComponent, so the list shrinks
// until the loop ends.
void TComponent::DestroyComponents() {
  while (!components_.empty()) components_.back()->Free();
}

void TComponent::InsertComponent(TComponent* component) {
  components_.push_back(component);
}

void TComponent::RemoveComponent(TComponent* component) {
  auto found = std::find(components_.begin(), components_.end(), component);
  if (found != components_.end()) components_.erase(found);
}

TComponent* TComponent::FindComponent(StringView name) const {
  // An empty name never matches, so unnamed components cannot be found; otherwise the first owned
  // component with that name wins.
  if (name.empty()) return nullptr;
  for (TComponent* component : components_) {
    if (SameText(component->Name(), name)) return component;
  }
  return nullptr;
}

void TComponent::SetProperty(const String& name, const TPropertyValue& value,
                             TDefinitionContext& context) {
  // IsPlainSetting is false in the base, so a bare TComponent rejects every name that reaches it.
  // Accepted settings are stored with string-table references already resolved.
  if (!IsPlainSetting(name)) context.UnknownProperty(name);
  settings_[name] = context.Resolved(value);
}

bool TComponent::IsPlainSetting(const String&) const {
  return false;
}

void TComponent::SetParentComponent(TComponent* parent) {
  // Plain components may sit anywhere in a definition; only their owner matters.
  (void)parent;
}

const TPropertyValue* TComponent::PlainSetting(const String& name) const {
  auto found = settings_.find(name);
  return found == settings_.end() ? nullptr : &found->second;
}

void TComponent::DescribeState(std::vector<std::pair<String, String>>&) const {}

// Components already announced are skipped but still descended into, so a second Announce reaches
// components added since the first.
void TComponent::Announce() {
  if (!announced_) {
    announced_ = true;
    if (TFormsBackend* backend = FormsBackend()) backend->ComponentCreated(*this);
  }
  for (TComponent* component : components_) component->Announce();
}

void TComponent::Changed(const char* property) {
  // Changes are not reported before Announce, which covers definition reading, or during teardown.
  if (!announced_ || destroying_) return;
  if (TFormsBackend* backend = FormsBackend()) backend->ComponentChanged(*this, property);
}

void TComponent::Fire(const TNotifyEvent& handler) {
  if (!handler) return;
  TForm::TKeepAlive keepAlive(TForm::OwningForm(this));
  handler(this);
}

}  // namespace rtl
