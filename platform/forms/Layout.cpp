/*
 * Places layout elements either in a group or directly in a layout control, each element listed in
 * its parent's elements. An element's effective visibility and enabling hold only when its own
 * flag and every group above it agree. A change through SetVisible or SetEnabled resyncs the whole
 * container: every item, in nested groups too, pushes those effective values onto its control.
 * Properties read while loading go straight into the fields, and the control's Loaded runs the
 * same sync.
 */
#include "forms/Layout.h"

#include <functional>

#include "forms/DefinitionLoader.h"

namespace rtl {

namespace {

// Depth-first in element order, descending into groups at any depth.
void ForEachItem(const std::vector<TLayoutElement*>& elements,
                 const std::function<void(TLayoutItem&)>& visit) {
  for (TLayoutElement* element : elements) {
    if (auto* item = dynamic_cast<TLayoutItem*>(element)) visit(*item);
    if (auto* group = dynamic_cast<TLayoutGroup*>(element)) ForEachItem(group->Elements(), visit);
  }
}

}  // namespace

void TLayoutElement::SetVisible(bool visible) {
  // An unchanged value returns early, with no notice and no sync.
  if (visible == visible_) return;
  visible_ = visible;
  Changed("Visible");
  // Syncs the whole container, since a group's change reaches every control below it.
  SyncControls();
}

void TLayoutElement::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed("Enabled");
  SyncControls();
}

bool TLayoutElement::ActuallyVisible() const {
  // Walks up the groups: a visible item inside a hidden group answers false.
  return visible_ && (!group_ || group_->ActuallyVisible());
}

bool TLayoutElement::ActuallyEnabled() const {
  return enabled_ && (!group_ || group_->ActuallyEnabled());
}

void TLayoutElement::SyncControls() {
  // An element not yet placed has no container, and nothing is synced.
  if (container_) container_->SyncControls();
}

void TLayoutElement::SetParentComponent(TComponent* parent) {
  if (auto* group = dynamic_cast<TLayoutGroup*>(parent)) {
    group_ = group;
    // The container is copied from the group when placed, so a group must be placed before its
    // elements or they keep none.
    container_ = group->container_;
    // A group's element is listed only in the group, not in the container's top-level list.
    group->elements_.push_back(this);
  } else if (auto* control = dynamic_cast<TLayoutControl*>(parent)) {
    container_ = control;
    control->elements_.push_back(this);
  } else {
    throw EReadError(Name() + u" cannot be placed in " + parent->Name());
  }
}

void TLayoutElement::BeforeDestruction() {
  // Removed from the one list it was put in: its group's if it has one, otherwise its container's.
  if (group_) {
    std::erase(group_->elements_, this);
  } else if (container_) {
    std::erase(container_->elements_, this);
  }
  group_ = nullptr;
  container_ = nullptr;
  TComponent::BeforeDestruction();
}

void TLayoutElement::SetProperty(const String& name, const TPropertyValue& value,
                                 TDefinitionContext& context) {
  if (name == u"Caption") {
    caption_ = context.Text(value);
  } else if (name == u"Visible") {
    // Loaded values skip SetVisible's and SetEnabled's notice and sync.
    visible_ = context.Boolean(value);
  } else if (name == u"Enabled") {
    enabled_ = context.Boolean(value);
  } else {
    TComponent::SetProperty(name, value, context);
  }
}

bool TLayoutElement::IsPlainSetting(const String& name) const {
  return name == u"AlignHorz" || name == u"AlignVert" || name == u"ShowCaption" ||
         name.starts_with(u"Offsets.") || name.starts_with(u"CaptionOptions.");
}

bool TLayoutGroup::IsPlainSetting(const String& name) const {
  return name == u"ShowBorder" || name == u"LayoutDirection" || name == u"Hidden" ||
         TLayoutElement::IsPlainSetting(name);
}

void TLayoutItem::SetProperty(const String& name, const TPropertyValue& value,
                              TDefinitionContext& context) {
  if (name == u"Control") {
    control_ = context.ComponentAs<TControl>(value);
  } else {
    TLayoutElement::SetProperty(name, value, context);
  }
}

bool TLayoutItem::IsPlainSetting(const String& name) const {
  return name.starts_with(u"ControlOptions.") || TLayoutElement::IsPlainSetting(name);
}

void TLayoutItem::DescribeState(std::vector<std::pair<String, String>>& state) const {
  // Effective values, which take in the groups above.
  state.emplace_back(u"Visible", ActuallyVisible() ? u"True" : u"False");
  state.emplace_back(u"Enabled", ActuallyEnabled() ? u"True" : u"False");
}

void TLayoutControl::SyncControls() {
  ForEachItem(elements_, [](TLayoutItem& item) {
    // Items without a control and controls being destroyed are skipped.
    if (TControl* control = item.Control(); control && !control->Destroying()) {
      control->SetVisible(item.ActuallyVisible());
      control->SetEnabled(item.ActuallyEnabled());
    }
  });
}

void TLayoutControl::SetProperty(const String& name, const TPropertyValue& value,
                                 TDefinitionContext& context) {
  if (name == u"LookAndFeel") {
    // Kept as any component, with no type check.
    lookAndFeel_ = context.Component(value);
  } else {
    TWinControl::SetProperty(name, value, context);
  }
}

void TLayoutControl::Loaded() {
  // Pushes the states read while loading, which bypassed the syncing setters.
  SyncControls();
}

}  // namespace rtl
