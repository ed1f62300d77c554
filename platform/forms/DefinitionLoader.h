// Reading window definitions into components: the class registry, the handlers a window offers
// by name, and the context through which components read their property values.
#pragma once

#include <functional>
#include <map>
#include <variant>
#include <vector>

#include "forms/Component.h"
#include "forms/Definition.h"
#include "forms/Events.h"

namespace rtl {

using TComponentFactory = std::function<TComponent*(TComponent* owner)>;

// Makes a class known to window definitions. The standard component kinds are known already.
void RegisterComponentClass(const String& className, TComponentFactory factory);

// The handlers a window binds by name: each is one of the event types of Events.h.
using THandler = std::variant<TNotifyEvent, TCloseEvent, TEditButtonClickEvent>;

// Turns a string-table name (the "@Name" of a definition) into its text; raises for unknown
// names.
using TTextResolver = std::function<String(const String& name)>;

class TDefinitionContext {
 public:
  TDefinitionContext(TComponent& root, const std::map<String, THandler>& handlers,
                     const TTextResolver& resolver)
      : root_(root), handlers_(handlers), resolver_(resolver) {}

  TComponent& Root() const { return root_; }

  int32_t Integer(const TPropertyValue& value) const;
  bool Boolean(const TPropertyValue& value) const;
  String Identifier(const TPropertyValue& value) const;
  // A literal or a string-table text.
  String Text(const TPropertyValue& value) const;
  std::vector<String> Texts(const TPropertyValue& value) const;
  std::vector<String> Identifiers(const TPropertyValue& value) const;
  // The value with every string-table reference in it replaced by its text.
  TPropertyValue Resolved(const TPropertyValue& value) const;
  // A component of the window named by an identifier; raises when there is none or when it is
  // not of class T.
  TComponent* Component(const TPropertyValue& value) const;
  template <class T>
  T* ComponentAs(const TPropertyValue& value) const {
    TComponent* component = Component(value);
    if (auto* typed = dynamic_cast<T*>(component)) return typed;
    Fail(u"Invalid property value");
  }
  // The handler named by an identifier; raises when the window has none of that type.
  template <class Event>
  Event Handler(const TPropertyValue& value) const {
    const THandler* handler = FindHandler(Identifier(value));
    if (handler) {
      if (const Event* typed = std::get_if<Event>(handler)) return *typed;
    }
    Fail(u"Invalid property value");
  }

  // Raises EReadError "Error reading <component>.<property>: <what>".
  [[noreturn]] void Fail(const String& what) const;
  [[noreturn]] void UnknownProperty(const String& name) const;

  // Which property is being read, for error messages.
  void SetCurrent(const TComponent* component, const String& property) {
    current_ = component;
    property_ = property;
  }

 private:
  const THandler* FindHandler(const String& name) const;

  TComponent& root_;
  const std::map<String, THandler>& handlers_;
  const TTextResolver& resolver_;
  const TComponent* current_ = nullptr;
  String property_;
};

// Collects a window's definitions (its base's first) and handlers, then reads them into the
// window: creates the components, sets their properties, and calls Loaded on each.
class TWindowReader {
 public:
  void AddDefinition(StringView text) { definitions_.push_back(ParseDefinition(text)); }
  void AddHandler(const String& name, THandler handler) { handlers_[name] = std::move(handler); }
  void SetTextResolver(TTextResolver resolver) { resolver_ = std::move(resolver); }

  void ReadInto(TComponent& root);

 private:
  std::vector<TDefinitionNode> definitions_;
  std::map<String, THandler> handlers_;
  TTextResolver resolver_;
};

}  // namespace rtl
