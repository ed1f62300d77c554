/*
 * Implements controls: the parent link and each parent's ordered list of children, visibility,
 * enabled state, alignment, bounds, and focus through the owning form. Setters report changes
 * through Changed. SetProperty uses the setters for Visible and Enabled and writes other fields
 * directly. Parents only place controls; freeing stays with the component owner, so destroying a
 * windowed control detaches its children rather than freeing them.
 */
#include "forms/Control.h"

#include <algorithm>

#include "forms/DefinitionLoader.h"
#include "forms/Form.h"

namespace rtl {

// The control leaves the old parent's list and is appended to the new one, so child order is
// attachment order. Null detaches it.
void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) {
    auto& siblings = parent_->controls_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->controls_.push_back(this);
  Changed("Parent");
}

void TControl::SetVisible(bool visible) {
  // An unchanged value returns early, so nothing is reported; SetEnabled works the same way.
  if (visible == visible_) return;
  visible_ = visible;
  Changed("Visible");
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed("Enabled");
}

// Unlike visibility and enabled state, alignment and bounds are reported even when the value is
// unchanged.
void TControl::SetAlign(TAlign align) {
  align_ = align;
  Changed("Align");
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Changed("Bounds");
}

// The walk starts at the control itself, so a form is its own ParentForm.
TForm* TControl::ParentForm() const {
  const TControl* control = this;
  while (control) {
    if (auto* form = dynamic_cast<const TForm*>(control)) return const_cast<TForm*>(form);
    control = control->parent_;
  }
  return nullptr;
}

// Walks up from the control. The first form reached gives true before its own visibility is
// checked. Any control on the way that does not show in its parent, or is disabled, gives false. A
// control with no form above it that passes every check also gives true.
bool TControl::CanFocus() const {
  for (const TControl* control = this; control; control = control->parent_) {
    if (dynamic_cast<const TForm*>(control)) return true;
    if (!control->ShowsInParent() || !control->enabled_) return false;
  }
  return true;
}

void TControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  // A focusable control outside any form is left unfocused, with no error.
  if (TForm* form = ParentForm()) form->SetActiveControl(this);
}

bool TControl::Focused() const {
  TForm* form = ParentForm();
  return form && form->ActiveControl() == this;
}

void TControl::SetParentComponent(TComponent* parent) {
  auto* windowed = dynamic_cast<TWinControl*>(parent);
  // Only a windowed control can contain a control in a definition; anything else fails the read.
  if (!windowed) throw EReadError(Name() + u" cannot be placed in " + parent->Name());
  SetParent(windowed);
}

void TControl::SetProperty(const String& name, const TPropertyValue& value,
                           TDefinitionContext& context) {
  if (name == u"Visible") {
    SetVisible(context.Boolean(value));
  } else if (name == u"Enabled") {
    SetEnabled(context.Boolean(value));
  } else if (name == u"Hint") {
    hint_ = context.Text(value);
  } else if (name == u"TabOrder") {
    tabOrder_ = context.Integer(value);
  } else if (name == u"Left") {
    // Position and size are written directly, so they report nothing and may come in any order.
    left_ = context.Integer(value);
  } else if (name == u"Top") {
    top_ = context.Integer(value);
  } else if (name == u"Width") {
    width_ = context.Integer(value);
  } else if (name == u"Height") {
    height_ = context.Integer(value);
  } else if (name == u"Align") {
    static const std::pair<const char16_t*, TAlign> kAligns[] = {
        {u"alNone", TAlign::alNone},     {u"alTop", TAlign::alTop},
        {u"alBottom", TAlign::alBottom}, {u"alLeft", TAlign::alLeft},
        {u"alRight", TAlign::alRight},   {u"alClient", TAlign::alClient}};
    // The identifier must spell an alignment exactly, such as alClient. On a match, the return
    // skips the failure below.
    String align = context.Identifier(value);
    for (const auto& [text, kind] : kAligns) {
      if (align == text) {
        align_ = kind;
        return;
      }
    }
    context.Fail(u"Invalid property value");
  } else {
    TComponent::SetProperty(name, value, context);
  }
}

// The form's active control is cleared first, while the parent chain still leads to the form. The
// base then reports destruction and frees owned components, and only then is the control detached.
void TControl::BeforeDestruction() {
  if (TForm* form = ParentForm(); form && form->ActiveControl() == this) {
    form->SetActiveControl(nullptr);
  }
  TComponent::BeforeDestruction();
  SetParent(nullptr);
}

void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
}

}  // namespace rtl
