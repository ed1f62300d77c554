/*
 * Ties tab sheets to a page control, which treats its child controls that are tab sheets as its
 * pages and keeps one pointer to the active page. A sheet shows only when it is visible and, on a
 * page control, is the active page. Sheets accept no other parent. Destroying the active sheet or
 * the page control clears the pointer; changing the active page reports an ActivePage change.
 */
#include "forms/Pages.h"

#include "forms/DefinitionLoader.h"

namespace rtl {

TPageControl* TTabSheet::PageControl() const {
  // Null when the parent is not a page control.
  return dynamic_cast<TPageControl*>(Parent());
}

bool TTabSheet::ShowsInParent() const {
  const TPageControl* pages = PageControl();
  // A sheet outside a page control shows whenever it is visible.
  return Visible() && (!pages || pages->ActivePage() == this);
}

void TTabSheet::SetProperty(const String& name, const TPropertyValue& value,
                            TDefinitionContext& context) {
  if (name == u"Caption") {
    caption_ = context.Text(value);
  } else {
    TWinControl::SetProperty(name, value, context);
  }
}

void TTabSheet::SetParentComponent(TComponent* parent) {
  // Any parent but a page control ends loading with EReadError.
  if (!dynamic_cast<TPageControl*>(parent)) {
    throw EReadError(Name() + u" cannot be placed in " + parent->Name());
  }
  TWinControl::SetParentComponent(parent);
}

void TTabSheet::BeforeDestruction() {
  // The active page going away clears the control's pointer to it.
  if (TPageControl* pages = PageControl(); pages && pages->activePage_ == this) {
    pages->activePage_ = nullptr;
  }
  TWinControl::BeforeDestruction();
}

std::vector<TTabSheet*> TPageControl::Pages() const {
  std::vector<TTabSheet*> pages;
  // Recomputed each call from the child controls in their order, skipping any that are not sheets.
  for (int i = 0; i < ControlCount(); ++i) {
    if (auto* page = dynamic_cast<TTabSheet*>(Controls(i))) pages.push_back(page);
  }
  return pages;
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // A page of another control is ignored; nullptr clears the active page.
  if (page && page->PageControl() != this) return;
  // No notice when nothing changes.
  if (page == activePage_) return;
  activePage_ = page;
  Changed("ActivePage");
}

void TPageControl::SetTabsVisible(bool visible) {
  // Reports a change even when the value is the same.
  tabsVisible_ = visible;
  Changed("TabsVisible");
}

void TPageControl::SetProperty(const String& name, const TPropertyValue& value,
                               TDefinitionContext& context) {
  if (name == u"ActivePage") {
    // Taken as loaded, without SetActivePage's parent check or notice.
    activePage_ = context.ComponentAs<TTabSheet>(value);
  } else if (name == u"TabsVisible") {
    tabsVisible_ = context.Boolean(value);
  } else {
    TWinControl::SetProperty(name, value, context);
  }
}

void TPageControl::BeforeDestruction() {
  activePage_ = nullptr;
  TWinControl::BeforeDestruction();
}

void TPageControl::DescribeState(std::vector<std::pair<String, String>>& state) const {
  // An empty name stands for no active page.
  state.emplace_back(u"ActivePage", activePage_ ? activePage_->Name() : String());
}

}  // namespace rtl
