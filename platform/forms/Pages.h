// A page control: pages stacked in one place, one of them shown at a time.
#pragma once

#include <vector>

#include "forms/Control.h"

namespace rtl {

// Declared ahead so that TTabSheet::PageControl can return a TPageControl pointer before that
// class is defined.
class TPageControl;

class TTabSheet : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TTabSheet"; }

  const String& Caption() const { return caption_; }
  TPageControl* PageControl() const;
  bool ShowsInParent() const override;

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void SetParentComponent(TComponent* parent) override;

 protected:
  void BeforeDestruction() override;

 private:
  String caption_;
};

class TPageControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TPageControl"; }

  // Returns a new vector by value, so a caller's list of pointers does not change when pages are
  // added or removed later.
  std::vector<TTabSheet*> Pages() const;
  TTabSheet* ActivePage() const { return activePage_; }
  void SetActivePage(TTabSheet* page);
  // Hidden tabs leave switching pages to the program.
  bool TabsVisible() const { return tabsVisible_; }
  void SetTabsVisible(bool visible);

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void DescribeState(std::vector<std::pair<String, String>>& state) const override;

 protected:
  void BeforeDestruction() override;

 private:
  // Lets TTabSheet's members read and write activePage_ and tabsVisible_ directly.
  friend class TTabSheet;
  // Starts null, so a new control has no active page.
  TTabSheet* activePage_ = nullptr;
  // Tabs start visible; the program has to switch pages itself only after they are hidden.
  bool tabsVisible_ = true;
};

}  // namespace rtl
