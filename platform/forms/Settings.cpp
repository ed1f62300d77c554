/*
 * Loads image lists and the skin controller from a window definition, passing names they do not
 * handle to TComponent, and names the settings each one keeps only as plain settings.
 */
#include "forms/Settings.h"

#include "forms/DefinitionLoader.h"

namespace rtl {

void TImageList::SetProperty(const String& name, const TPropertyValue& value,
                             TDefinitionContext& context) {
  if (name == u"Width") {
    width_ = context.Integer(value);
  } else if (name == u"Height") {
    height_ = context.Integer(value);
  } else if (name == u"Disabled") {
    disabled_ = context.Boolean(value);
  } else if (name == u"Glyphs") {
    // Glyph names arrive as identifiers, and their count is the list's Count.
    glyphs_ = context.Identifiers(value);
  } else {
    TComponent::SetProperty(name, value, context);
  }
}

bool TImageList::IsPlainSetting(const String& name) const {
  // Glyphs whose transparent colour is not the list's own: (index colour) pairs.
  return name == u"TransparentColor" || name == u"GlyphTransparentColors";
}

void TdxSkinController::SetSkinName(const String& name) {
  skinName_ = name;
  // A change at run time is reported under "SkinName"; loading through SetProperty sets the field
  // without reporting.
  Changed("SkinName");
}

void TdxSkinController::SetProperty(const String& name, const TPropertyValue& value,
                                    TDefinitionContext& context) {
  if (name == u"SkinName") {
    skinName_ = context.Text(value);
  } else {
    TComponent::SetProperty(name, value, context);
  }
}

bool TdxSkinController::IsPlainSetting(const String& name) const {
  return name == u"Kind" || name == u"NativeStyle";
}

void TdxSkinController::DescribeState(std::vector<std::pair<String, String>>& state) const {
  // The skin name is reported even when it is empty.
  state.emplace_back(u"SkinName", skinName_);
}

}  // namespace rtl
