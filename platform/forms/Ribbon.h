// The ribbon at the top of a window and the bar manager behind it: the ribbon shows tabs whose
// groups are bars; bars show item links to buttons; buttons run an action or a click handler.
#pragma once

#include <vector>

#include "forms/Actions.h"
#include "forms/Control.h"

namespace rtl {

class TBar;
class TBarItem;
class TBarManager;
class TImageList;

class TBarManager : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TBarManager"; }

  TImageList* Images() const { return images_; }
  TImageList* LargeImages() const { return largeImages_; }
  TImageList* DisabledImages() const { return disabledImages_; }
  TImageList* DisabledLargeImages() const { return disabledLargeImages_; }
  const std::vector<String>& Categories() const { return categories_; }
  const std::vector<TBar*>& Bars() const { return bars_; }
  const std::vector<TBarItem*>& Items() const { return items_; }

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;

 protected:
  bool IsPlainSetting(const String& name) const override;

 private:
  friend class TBar;
  friend class TBarItem;
  TImageList* images_ = nullptr;
  TImageList* largeImages_ = nullptr;
  TImageList* disabledImages_ = nullptr;
  TImageList* disabledLargeImages_ = nullptr;
  std::vector<String> categories_;
  std::vector<TBar*> bars_;
  std::vector<TBarItem*> items_;
};

// A toolbar: the items it links, in order; a link may begin a new group (a separator before
// it).
class TBar : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TBar"; }

  struct ItemLink {
    TBarItem* item;
    bool beginGroup;
  };
  const String& Caption() const { return caption_; }
  const std::vector<ItemLink>& ItemLinks() const { return links_; }

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void SetParentComponent(TComponent* parent) override;
  void Loaded() override;

 protected:
  bool IsPlainSetting(const String& name) const override;

 private:
  String caption_;
  std::vector<TBarItem*> linkedItems_;
  std::vector<String> beginGroupNames_;
  std::vector<ItemLink> links_;
};

class TBarItem : public TComponent {
 public:
  using TComponent::TComponent;

  // Its own caption, else that of its action.
  String Caption() const;
  const String& Hint() const { return hint_; }
  TAction* Action() const { return action_; }
  int ImageIndex() const;
  int LargeImageIndex() const { return largeImageIndex_; }
  bool Enabled() const { return enabled_ && (!action_ || action_->Enabled()); }
  bool Visible() const { return visible_; }

  // What a user's click does: runs the action when the item has one, else its click handler.
  virtual void Click();

  TNotifyEvent OnClick;

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void SetParentComponent(TComponent* parent) override;

 protected:
  bool IsPlainSetting(const String& name) const override;

 private:
  String caption_;
  String hint_;
  TAction* action_ = nullptr;
  int imageIndex_ = -1;
  int largeImageIndex_ = -1;
  bool enabled_ = true;
  bool visible_ = true;
};

// A button; a check-style button stays down after a click. Down buttons of one group index
// form a group in which exactly one is down: clicking the down one leaves it down and still
// runs its handler.
class TBarButton : public TBarItem {
 public:
  using TBarItem::TBarItem;
  const char* ClassName() const override { return "TBarButton"; }

  bool Checkable() const { return checkable_; }
  int GroupIndex() const { return groupIndex_; }
  bool Down() const { return down_; }
  void SetDown(bool down);

  void Click() override;

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void DescribeState(std::vector<std::pair<String, String>>& state) const override;

 private:
  bool checkable_ = false;
  int groupIndex_ = 0;
  bool down_ = false;
};

class TBarLargeButton : public TBarButton {
 public:
  using TBarButton::TBarButton;
  const char* ClassName() const override { return "TBarLargeButton"; }
};

class TRibbonTab : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TRibbonTab"; }

  const String& Caption() const { return caption_; }
  // The bars shown as the tab's groups, in order.
  const std::vector<TBar*>& Groups() const { return groups_; }

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void SetParentComponent(TComponent* parent) override;

 private:
  String caption_;
  std::vector<TBar*> groups_;
};

// The ribbon: drawn in the window's caption area, coloured by its colour scheme.
class TdxRibbon : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TdxRibbon"; }

  const String& ColorSchemeName() const { return colorSchemeName_; }
  void SetColorSchemeName(const String& name);
  TBarManager* BarManager() const { return barManager_; }
  TBar* QuickAccessToolbar() const { return quickAccessToolbar_; }
  const std::vector<TRibbonTab*>& Tabs() const { return tabs_; }

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void DescribeState(std::vector<std::pair<String, String>>& state) const override;

 protected:
  bool IsPlainSetting(const String& name) const override;

 private:
  friend class TRibbonTab;
  String colorSchemeName_;
  TBarManager* barManager_ = nullptr;
  TBar* quickAccessToolbar_ = nullptr;
  std::vector<TRibbonTab*> tabs_;
};

}  // namespace rtl
