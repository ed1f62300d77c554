// The host's current skin, kept for the whole library.
#pragma once

#include "String.h"

namespace harbel {

// The host's current skin name, empty at load; editor windows apply it while being created.
const rtl::String& CurrentSkinName();
void SetCurrentSkinName(rtl::StringView name);

}  // namespace harbel
