/*
 * Holds the host's skin name in one function-local static, read by CurrentSkinName and replaced
 * whole by SetCurrentSkinName.
 */
#include "Unit_Skin.h"

namespace harbel {

namespace {
rtl::String& SkinName() {
  static rtl::String name;
  return name;
}
}  // namespace

const rtl::String& CurrentSkinName() {
  return SkinName();
}

void SetCurrentSkinName(rtl::StringView name) {
  SkinName() = rtl::String(name);
}

}  // namespace harbel
