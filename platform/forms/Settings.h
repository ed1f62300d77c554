// Components that hold settings for others: image lists, the skin controller, and plain
// settings holders (look-and-feels, editor repositories, screen tips, popup menus) whose
// settings only a backend reads.
#pragma once

#include <initializer_list>
#include <set>
#include <vector>

#include "forms/Component.h"

namespace rtl {

// A list of glyphs of one size. Glyphs are named by subject ("save", "help"); a backend draws
// the picture of that name, greyed when the list holds disabled glyphs.
class TImageList : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TImageList"; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Disabled() const { return disabled_; }
  int Count() const { return static_cast<int>(glyphs_.size()); }
  const std::vector<String>& Glyphs() const { return glyphs_; }

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;

 protected:
  bool IsPlainSetting(const String& name) const override;

 private:
  int width_ = 16, height_ = 16;
  bool disabled_ = false;
  std::vector<String> glyphs_;
};

// The skin that a window's controls are drawn with.
class TdxSkinController : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TdxSkinController"; }

  const String& SkinName() const { return skinName_; }
  void SetSkinName(const String& name);

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void DescribeState(std::vector<std::pair<String, String>>& state) const override;

 protected:
  bool IsPlainSetting(const String& name) const override;

 private:
  String skinName_;
};

// A component of a named class that only keeps the settings its class lists.
class TSettingsComponent : public TComponent {
 public:
  TSettingsComponent(TComponent* owner, const char* className, const std::set<String>* settingNames)
      : TComponent(owner), className_(className), settingNames_(settingNames) {}
  const char* ClassName() const override { return className_; }

 protected:
  bool IsPlainSetting(const String& name) const override { return settingNames_->count(name) > 0; }

 private:
  const char* className_;
  const std::set<String>* settingNames_;
};

}  // namespace rtl
