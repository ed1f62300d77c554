// A layout control arranges the controls on it in groups and captioned items. A control that
// a layout item holds is visible and enabled exactly when its item and all the item's groups
// are: hiding or disabling a group hides or disables every control in it.
#pragma once

#include <vector>

#include "forms/Control.h"

namespace rtl {

class TLayoutControl;
class TLayoutGroup;

class TLayoutElement : public TComponent {
 public:
  using TComponent::TComponent;

  const String& Caption() const { return caption_; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Visible or enabled, and so are all its groups.
  bool ActuallyVisible() const;
  bool ActuallyEnabled() const;

  TLayoutGroup* Group() const { return group_; }
  TLayoutControl* Container() const { return container_; }

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void SetParentComponent(TComponent* parent) override;

 protected:
  void BeforeDestruction() override;
  bool IsPlainSetting(const String& name) const override;
  void SyncControls();

 private:
  String caption_;
  bool visible_ = true;
  bool enabled_ = true;
  TLayoutGroup* group_ = nullptr;
  TLayoutControl* container_ = nullptr;
};

class TLayoutGroup : public TLayoutElement {
 public:
  using TLayoutElement::TLayoutElement;
  const char* ClassName() const override { return "TLayoutGroup"; }
  const std::vector<TLayoutElement*>& Elements() const { return elements_; }

 protected:
  bool IsPlainSetting(const String& name) const override;

 private:
  friend class TLayoutElement;
  std::vector<TLayoutElement*> elements_;
};

class TLayoutItem : public TLayoutElement {
 public:
  using TLayoutElement::TLayoutElement;
  const char* ClassName() const override { return "TLayoutItem"; }

  TControl* Control() const { return control_; }

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void DescribeState(std::vector<std::pair<String, String>>& state) const override;

 protected:
  bool IsPlainSetting(const String& name) const override;

 private:
  TControl* control_ = nullptr;
};

class TLayoutControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TLayoutControl"; }

  // The top-level groups and items, in their order.
  const std::vector<TLayoutElement*>& Elements() const { return elements_; }
  TComponent* LookAndFeel() const { return lookAndFeel_; }
  // Gives every item's control the visibility and enabling of its item.
  void SyncControls();

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void Loaded() override;

 private:
  friend class TLayoutElement;
  std::vector<TLayoutElement*> elements_;
  TComponent* lookAndFeel_ = nullptr;
};

}  // namespace rtl
