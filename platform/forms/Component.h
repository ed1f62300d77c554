// Components: named objects with an owner that destroys them. Every window is a tree of them,
// read from its window definition; a forms backend (Backend.h) is told when they appear, change
// and go away, and feeds the user's input back through their ordinary operations.
#pragma once

#include <map>
#include <vector>

#include "String.h"
#include "forms/Events.h"

namespace rtl {

class TDefinitionContext;
struct TPropertyValue;

class TComponent {
 public:
  explicit TComponent(TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  // Destroys the component and everything it owns. Components are destroyed this way (or by
  // their owner), never by a plain delete, so that destruction handlers still see the whole
  // object.
  void Free();

  // The class name as window definitions and stored settings know it.
  virtual const char* ClassName() const { return "TComponent"; }

  const String& Name() const { return name_; }
  void SetName(const String& name) { name_ = name; }
  TComponent* Owner() const { return owner_; }
  const std::vector<TComponent*>& Components() const { return components_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }

  // The owned component of that name (ASCII case ignored), or nullptr.
  TComponent* FindComponent(StringView name) const;
  template <class T>
  T* FindComponentAs(StringView name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }

  // Window-definition reading. SetProperty raises EReadError for a name the class does not
  // know; SetParentComponent places a component that the definition nests inside another.
  virtual void SetProperty(const String& name, const TPropertyValue& value,
                           TDefinitionContext& context);
  virtual void SetParentComponent(TComponent* parent);
  // Called once every component of the definition exists and has its properties.
  virtual void Loaded() {}

  // Settings the component keeps for the backend only (fonts, offsets, colours, formats).
  const std::map<String, TPropertyValue>& PlainSettings() const { return settings_; }
  const TPropertyValue* PlainSetting(const String& name) const;

  // Label/value pairs of the state a person sees (texts, checks, selections), for dumps.
  virtual void DescribeState(std::vector<std::pair<String, String>>& state) const;

  bool Destroying() const { return destroying_; }
  bool Announced() const { return announced_; }
  // Tells the backend about this component and everything it owns, once.
  void Announce();

 protected:
  // Runs once before destruction, while the whole object still exists. Overrides call the base.
  virtual void BeforeDestruction();
  // Names of the plain settings this class accepts; overrides add theirs to the base's.
  virtual bool IsPlainSetting(const String& name) const;
  // Tells the backend that a property changed (not while the definition is being read).
  void Changed(const char* property);
  // Fires a handler of this component; the form that owns it stays alive until it returns.
  void Fire(const TNotifyEvent& handler);

 private:
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  void DestroyComponents();

  String name_;
  TComponent* owner_;
  std::vector<TComponent*> components_;
  std::map<String, TPropertyValue> settings_;
  bool destroying_ = false;
  bool announced_ = false;
};

}  // namespace rtl
