// Controls: components that a window shows, placed in a parent control, each visible or hidden,
// enabled or disabled. Windowed controls hold child controls in their order.
#pragma once

#include <vector>

#include "Exception.h"
#include "forms/Component.h"

namespace rtl {

class TWinControl;
class TForm;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TControl : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TControl"; }

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  virtual void SetBounds(int left, int top, int width, int height);
  const String& Hint() const { return hint_; }
  int TabOrder() const { return tabOrder_; }

  // The form the control sits on (through its parents), or nullptr.
  TForm* ParentForm() const;
  // Whether the control shows where its parent shows; a page that is not the active one of its
  // page control does not.
  virtual bool ShowsInParent() const { return visible_; }
  // Showing and enabled, and so are all its parents up to the form.
  bool CanFocus() const;
  // Makes this the focused control of its form. Raises EInvalidOperation "Cannot focus a
  // disabled or invisible window" when CanFocus is false.
  void SetFocus();
  bool Focused() const;

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void SetParentComponent(TComponent* parent) override;

 protected:
  void BeforeDestruction() override;

 private:
  TWinControl* parent_ = nullptr;
  bool visible_ = true;
  bool enabled_ = true;
  TAlign align_ = TAlign::alNone;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  String hint_;
  int tabOrder_ = -1;
};

class TWinControl : public TControl {
 public:
  using TControl::TControl;
  const char* ClassName() const override { return "TWinControl"; }

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<size_t>(index)); }

 protected:
  void BeforeDestruction() override;

 private:
  friend class TControl;
  std::vector<TControl*> controls_;
};

// A misuse of a control, such as focusing a hidden one.
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace rtl
