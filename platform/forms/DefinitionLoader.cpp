/*
 * Builds a window's components from its parsed definitions and sets their properties. Component
 * classes are looked up by class name in a registry that is filled with the standard classes on
 * first use. ReadInto works in passes: it creates every component, sets the root's properties,
 * sets each component's properties, then calls Loaded. TDefinitionContext converts property values
 * for the components and turns each failure into an EReadError that names the component and
 * property being read.
 */
#include "forms/DefinitionLoader.h"

namespace rtl {

// StandardClasses.cpp: the component kinds every window can use.
void RegisterStandardComponentClasses(std::map<String, TComponentFactory>& classes);

namespace {

// Built on first use. A later registration under an existing name replaces the earlier one.
std::map<String, TComponentFactory>& ComponentClasses() {
  static std::map<String, TComponentFactory> classes = [] {
    std::map<String, TComponentFactory> standard;
    RegisterStandardComponentClasses(standard);
    return standard;
  }();
  return classes;
}

struct CreatedComponent {
  TComponent* component;
  const TDefinitionNode* node;
};

// Every component is owned by the root, however deeply it is nested; nesting only picks the
// container passed to SetParentComponent. Names are therefore looked up among all the root's
// components and must be unique across the window. An inherited node must name a component that an
// earlier definition created; an object node must name one that does not exist yet.
void CreateChildren(const TDefinitionNode& node, TComponent& root, TComponent& container,
                    std::vector<CreatedComponent>& created) {
  for (const TDefinitionNode& child : node.children) {
    TComponent* component = root.FindComponent(child.name);
    if (child.inherited) {
      if (!component) {
        throw EReadError(u"Ancestor for '" + child.name + u"' not found");
      }
    } else {
      if (component) {
        throw EReadError(u"A component named " + child.name + u" already exists");
      }
      auto factory = ComponentClasses().find(child.className);
      if (factory == ComponentClasses().end()) {
        throw EReadError(u"Class " + child.className + u" not found");
      }
      component = factory->second(&root);
      component->SetName(child.name);
      component->SetParentComponent(&container);
    }
    // Entries go in pre-order, parent before children. An inherited node adds a second entry for a
    // component that an earlier definition already listed.
    created.push_back({component, &child});
    CreateChildren(child, root, *component, created);
  }
}

void SetProperties(TComponent& component, const TDefinitionNode& node,
                   TDefinitionContext& context) {
  for (const auto& [name, value] : node.properties) {
    // Records the component and property being read so that Fail can name them.
    context.SetCurrent(&component, name);
    component.SetProperty(name, value, context);
  }
}

}  // namespace

void RegisterComponentClass(const String& className, TComponentFactory factory) {
  ComponentClasses()[className] = std::move(factory);
}

int32_t TDefinitionContext::Integer(const TPropertyValue& value) const {
  if (value.kind != TPropertyValue::Kind::Integer) Fail(u"Invalid property value");
  // The parser limits integers to a 32-bit magnitude, so the cast keeps the value.
  return static_cast<int32_t>(value.integer);
}

// True and False match with case ignored; any other identifier, or any other value kind, fails.
bool TDefinitionContext::Boolean(const TPropertyValue& value) const {
  String name = Identifier(value);
  if (SameText(name, u"True")) return true;
  if (SameText(name, u"False")) return false;
  Fail(u"Invalid property value");
}

String TDefinitionContext::Identifier(const TPropertyValue& value) const {
  if (value.kind != TPropertyValue::Kind::Identifier) Fail(u"Invalid property value");
  return value.text;
}

String TDefinitionContext::Text(const TPropertyValue& value) const {
  if (value.kind == TPropertyValue::Kind::String) return value.text;
  // A string-table reference is looked up through the resolver; without a resolver it fails like
  // any other non-text value.
  if (value.kind == TPropertyValue::Kind::TextRef && resolver_) return resolver_(value.text);
  Fail(u"Invalid property value");
}

std::vector<String> TDefinitionContext::Texts(const TPropertyValue& value) const {
  if (value.kind != TPropertyValue::Kind::List) Fail(u"Invalid property value");
  std::vector<String> texts;
  for (const TPropertyValue& item : value.items) texts.push_back(Text(item));
  return texts;
}

std::vector<String> TDefinitionContext::Identifiers(const TPropertyValue& value) const {
  if (value.kind != TPropertyValue::Kind::List) Fail(u"Invalid property value");
  std::vector<String> names;
  for (const TPropertyValue& item : value.items) names.push_back(Identifier(item));
  return names;
}

// Copies the value and replaces string-table references with their texts at every level of nested
// lists, so stored plain settings need no resolver later.
TPropertyValue TDefinitionContext::Resolved(const TPropertyValue& value) const {
  TPropertyValue resolved = value;
  if (value.kind == TPropertyValue::Kind::TextRef) {
    resolved.kind = TPropertyValue::Kind::String;
    resolved.text = Text(value);
  }
  for (TPropertyValue& item : resolved.items) item = Resolved(item);
  return resolved;
}

TComponent* TDefinitionContext::Component(const TPropertyValue& value) const {
  String name = Identifier(value);
  // The root's own name refers to the root; any other name must belong to a component the root
  // owns.
  if (SameText(name, root_.Name())) return &root_;
  if (TComponent* component = root_.FindComponent(name)) return component;
  Fail(u"Component " + name + u" not found");
}

const THandler* TDefinitionContext::FindHandler(const String& name) const {
  auto found = handlers_.find(name);
  return found == handlers_.end() ? nullptr : &found->second;
}

// Messages read like "Error reading ButtonOk.Hint: Invalid property value". When no current
// component is set, the root's name is used instead.
void TDefinitionContext::Fail(const String& what) const {
  String where = current_ ? current_->Name() : root_.Name();
  throw EReadError(u"Error reading " + where + u"." + property_ + u": " + what);
}

void TDefinitionContext::UnknownProperty(const String& name) const {
  Fail(u"Property " + name + u" does not exist");
}

// All components exist before any property is set, so a property can refer to a component defined
// later in the text. Properties are set in definition order, so a later definition's value for a
// property is set after an earlier definition's.
void TWindowReader::ReadInto(TComponent& root) {
  TDefinitionContext context(root, handlers_, resolver_);
  std::vector<CreatedComponent> created;
  for (const TDefinitionNode& definition : definitions_) {
    // Each definition renames the root, so the root ends up with the last definition's name.
    root.SetName(definition.name);
    CreateChildren(definition, root, root, created);
  }
  for (const TDefinitionNode& definition : definitions_) {
    SetProperties(root, definition, context);
  }
  for (const CreatedComponent& entry : created) {
    SetProperties(*entry.component, *entry.node, context);
  }
  for (const CreatedComponent& entry : created) {
    // Only entries from object nodes call Loaded, so a component also listed by an inherited node
    // is loaded once. The root is loaded last.
    if (!entry.node->inherited) entry.component->Loaded();
  }
  root.Loaded();
}

}  // namespace rtl
