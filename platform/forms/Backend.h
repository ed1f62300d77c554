// The seam between the forms and whatever draws them. Forms and components never know which
// backend is attached: headless (none), a test's recorder, or a native one that creates a real
// control per component. A backend
//  - is told when a window's components come into being (after the window's definition has
//    been read and its creation handler has run), when a property changes, and when one is
//    about to be destroyed;
//  - feeds the user's input back through the components' own operations (UserInput.h), so user
//    actions and program actions fire the same events.
#pragma once

namespace rtl {

class TComponent;

class TFormsBackend {
 public:
  virtual ~TFormsBackend() = default;
  virtual void ComponentCreated(TComponent& component) = 0;
  // property: the property's name as the window definition spells it ("Caption", "Text").
  virtual void ComponentChanged(TComponent& component, const char* property) = 0;
  virtual void ComponentDestroying(TComponent& component) = 0;
};

// The attached backend, nullptr when headless.
TFormsBackend* FormsBackend();
// Attaches a backend (nullptr detaches); answers the previous one.
TFormsBackend* SetFormsBackend(TFormsBackend* backend);

}  // namespace rtl
