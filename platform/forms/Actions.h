// Actions: named commands with a caption, a glyph and a shortcut, shared by the buttons that
// show them. An action list groups a form's actions; the form runs an action when its shortcut
// is pressed.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/Component.h"

namespace rtl {

class TImageList;

// A key with its modifiers: the virtual-key code in the low byte, scShift, scCtrl and scAlt.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// "Ctrl+S", "Shift+Ctrl+D", "Alt+F4", "F1"; 0 for a text that names no shortcut.
TShortCut TextToShortCut(StringView text);

class TActionList;

class TAction : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TAction"; }

  TActionList* ActionList() const { return actionList_; }
  const String& Caption() const { return caption_; }
  void SetCaption(const String& caption);
  const String& Category() const { return category_; }
  int ImageIndex() const { return imageIndex_; }
  TShortCut ShortCut() const { return shortCut_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Runs the handler when the action is enabled and has one; answers whether it ran.
  bool Execute();

  TNotifyEvent OnExecute;

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void SetParentComponent(TComponent* parent) override;

 protected:
  void BeforeDestruction() override;

 private:
  friend class TActionList;
  TActionList* actionList_ = nullptr;
  String caption_;
  String category_;
  int imageIndex_ = -1;
  TShortCut shortCut_ = 0;
  bool enabled_ = true;
};

class TActionList : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TActionList"; }

  const std::vector<TAction*>& Actions() const { return actions_; }
  TImageList* Images() const { return images_; }
  // The enabled action bound to the shortcut, or nullptr.
  TAction* FindShortCut(TShortCut shortCut) const;

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;

 protected:
  void BeforeDestruction() override;

 private:
  friend class TAction;
  std::vector<TAction*> actions_;
  TImageList* images_ = nullptr;
};

}  // namespace rtl
