/*
 * Loads the ribbon, its bar manager, bars, bar items and buttons from a window definition,
 * property by property: each class handles its own names and passes the rest to its base. Each
 * child's SetParentComponent adds it to a list in its parent (bars and items in the bar manager,
 * tabs in the ribbon) and throws EReadError when the parent is of another class. A bar keeps its
 * item links and begin-group names apart while loading and joins them in Loaded. Check buttons
 * with a nonzero group index release one another when one goes down.
 */
#include "forms/Ribbon.h"

#include <algorithm>

#include "forms/DefinitionLoader.h"
#include "forms/Settings.h"

namespace rtl {

namespace {

// Casts the parent to T, or throws EReadError naming both components, so a definition that nests a
// bar or item under something other than a bar manager, or a tab under something other than a
// ribbon, fails.
template <class T>
T* ParentAs(TComponent* child, TComponent* parent) {
  if (auto* typed = dynamic_cast<T*>(parent)) return typed;
  throw EReadError(child->Name() + u" cannot be placed in " + parent->Name());
}

}  // namespace

void TBarManager::SetProperty(const String& name, const TPropertyValue& value,
                              TDefinitionContext& context) {
  if (name == u"Images") {
    images_ = context.ComponentAs<TImageList>(value);
  } else if (name == u"LargeImages") {
    largeImages_ = context.ComponentAs<TImageList>(value);
  } else if (name == u"DisabledImages") {
    disabledImages_ = context.ComponentAs<TImageList>(value);
  } else if (name == u"DisabledLargeImages") {
    disabledLargeImages_ = context.ComponentAs<TImageList>(value);
  } else if (name == u"Categories") {
    categories_ = context.Texts(value);
  } else {
    TComponent::SetProperty(name, value, context);
  }
}

// A single prefix test covers every ImageOptions sub-setting, whatever follows the dot.
bool TBarManager::IsPlainSetting(const String& name) const {
  return name.starts_with(u"ImageOptions.") || name == u"UseSystemFont" || name == u"Style";
}

void TBar::SetProperty(const String& name, const TPropertyValue& value,
                       TDefinitionContext& context) {
  if (name == u"Caption") {
    caption_ = context.Text(value);
  } else if (name == u"ItemLinks") {
    // Only a list value is accepted, and each of its items must resolve to a TBarItem component.
    if (value.kind != TPropertyValue::Kind::List) context.Fail(u"Invalid property value");
    // Clearing first makes a repeated ItemLinks replace the earlier list instead of adding to it.
    linkedItems_.clear();
    for (const TPropertyValue& link : value.items) {
      linkedItems_.push_back(context.ComponentAs<TBarItem>(link));
    }
  } else if (name == u"BeginGroup") {
    // Only the names are kept here; Loaded matches them to linked items, and a name that no linked
    // item has is ignored.
    beginGroupNames_ = context.Identifiers(value);
  } else {
    TComponent::SetProperty(name, value, context);
  }
}

void TBar::SetParentComponent(TComponent* parent) {
  ParentAs<TBarManager>(this, parent)->bars_.push_back(this);
}

// Rebuilt from both lists, so the result does not depend on whether ItemLinks or BeginGroup was
// set first.
void TBar::Loaded() {
  links_.clear();
  for (TBarItem* item : linkedItems_) {
    // Linear search by name: links A, B, C with BeginGroup (B) give the flags false, true, false,
    // and an item linked twice gets the same flag at both links.
    bool beginGroup = std::find(beginGroupNames_.begin(), beginGroupNames_.end(), item->Name()) !=
                      beginGroupNames_.end();
    links_.push_back({item, beginGroup});
  }
}

bool TBar::IsPlainSetting(const String& name) const {
  return name == u"DockingStyle" || name == u"UseOwnFont" || name == u"Visible";
}

String TBarItem::Caption() const {
  // An empty own caption falls back to the action's caption; with no action the empty caption is
  // returned.
  if (caption_.empty() && action_) return action_->Caption();
  return caption_;
}

int TBarItem::ImageIndex() const {
  // A negative index (the default is -1) means the item has no image of its own, so the action's
  // index is used when there is an action.
  if (imageIndex_ < 0 && action_) return action_->ImageIndex();
  return imageIndex_;
}

void TBarItem::Click() {
  // Enabled() also checks the action, so a disabled action blocks the click.
  if (!Enabled()) return;
  // When an action is set, it runs and OnClick is not fired.
  if (action_) {
    action_->Execute();
  } else {
    Fire(OnClick);
  }
}

void TBarItem::SetParentComponent(TComponent* parent) {
  ParentAs<TBarManager>(this, parent)->items_.push_back(this);
}

void TBarItem::SetProperty(const String& name, const TPropertyValue& value,
                           TDefinitionContext& context) {
  if (name == u"Caption") {
    caption_ = context.Text(value);
  } else if (name == u"Hint") {
    hint_ = context.Text(value);
  } else if (name == u"Action") {
    action_ = context.ComponentAs<TAction>(value);
  } else if (name == u"ImageIndex") {
    imageIndex_ = context.Integer(value);
  } else if (name == u"LargeImageIndex") {
    largeImageIndex_ = context.Integer(value);
  } else if (name == u"Enabled") {
    enabled_ = context.Boolean(value);
  } else if (name == u"Visible") {
    visible_ = context.Boolean(value);
  } else if (name == u"OnClick") {
    OnClick = context.Handler<TNotifyEvent>(value);
  } else {
    TComponent::SetProperty(name, value, context);
  }
}

bool TBarItem::IsPlainSetting(const String& name) const {
  return name == u"Category" || name == u"AutoGrayScale" || name == u"SyncImageIndex";
}

void TBarButton::SetDown(bool down) {
  // The early return also ends the chain of calls: releasing a button that is already up does
  // nothing.
  if (down == down_) return;
  down_ = down;
  Changed("Down");
  // Group index 0 means no group, and only buttons with the same owner are searched.
  if (down_ && groupIndex_ != 0 && Owner()) {
    for (TComponent* component : Owner()->Components()) {
      auto* other = dynamic_cast<TBarButton*>(component);
      // Example: A and B in group 1 with A down; B.SetDown(true) sets B, reports the change, then
      // calls A.SetDown(false).
      if (other && other != this && other->groupIndex_ == groupIndex_) other->SetDown(false);
    }
  }
}

void TBarButton::Click() {
  if (!Enabled()) return;
  // Inside a group a click always sets the button down, so clicking the down one keeps it down;
  // outside a group the click toggles it. Down changes before the action or OnClick runs, so they
  // see the new state.
  if (checkable_) SetDown(groupIndex_ != 0 ? true : !down_);
  TBarItem::Click();
}

void TBarButton::SetProperty(const String& name, const TPropertyValue& value,
                             TDefinitionContext& context) {
  if (name == u"ButtonStyle") {
    String style = context.Identifier(value);
    // Only bsChecked and bsDefault are accepted; any other style goes to context.Fail.
    if (style == u"bsChecked") {
      checkable_ = true;
    } else if (style == u"bsDefault") {
      checkable_ = false;
    } else {
      context.Fail(u"Invalid property value");
    }
  } else if (name == u"GroupIndex") {
    groupIndex_ = context.Integer(value);
  } else if (name == u"Down") {
    // The field is set directly, so loading reports no change and does not release other buttons
    // in the group.
    down_ = context.Boolean(value);
  } else {
    TBarItem::SetProperty(name, value, context);
  }
}

void TBarButton::DescribeState(std::vector<std::pair<String, String>>& state) const {
  // Only check-style buttons report Down.
  if (checkable_) state.emplace_back(u"Down", down_ ? u"True" : u"False");
}

void TRibbonTab::SetProperty(const String& name, const TPropertyValue& value,
                             TDefinitionContext& context) {
  if (name == u"Caption") {
    caption_ = context.Text(value);
  } else if (name == u"Groups") {
    // Each Groups property replaces any groups set earlier.
    groups_.clear();
    if (value.kind != TPropertyValue::Kind::List) context.Fail(u"Invalid property value");
    for (const TPropertyValue& group : value.items) {
      groups_.push_back(context.ComponentAs<TBar>(group));
    }
  } else {
    TComponent::SetProperty(name, value, context);
  }
}

void TRibbonTab::SetParentComponent(TComponent* parent) {
  ParentAs<TdxRibbon>(this, parent)->tabs_.push_back(this);
}

void TdxRibbon::SetColorSchemeName(const String& name) {
  colorSchemeName_ = name;
  // A change at run time is reported under "ColorSchemeName"; loading at SetProperty sets the
  // field without reporting.
  Changed("ColorSchemeName");
}

void TdxRibbon::SetProperty(const String& name, const TPropertyValue& value,
                            TDefinitionContext& context) {
  if (name == u"ColorSchemeName") {
    colorSchemeName_ = context.Text(value);
  } else if (name == u"BarManager") {
    barManager_ = context.ComponentAs<TBarManager>(value);
  } else if (name == u"QuickAccessToolbar") {
    quickAccessToolbar_ = context.ComponentAs<TBar>(value);
  } else {
    TWinControl::SetProperty(name, value, context);
  }
}

bool TdxRibbon::IsPlainSetting(const String& name) const {
  return name == u"ShowApplicationButton" || name == u"ShowTabHeaders" ||
         name == u"SupportNonClientDrawing";
}

void TdxRibbon::DescribeState(std::vector<std::pair<String, String>>& state) const {
  // The scheme name is reported even when it is empty.
  state.emplace_back(u"ColorSchemeName", colorSchemeName_);
}

}  // namespace rtl
