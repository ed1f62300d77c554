// The per-user settings key of the host application, HKEY_CURRENT_USER\Software\<description>
// \<major.minor>. One instance lives from start-up to unload.
#pragma once

#include <memory>

#include "Registry.h"
#include "String.h"

namespace harbel {

class TRegCurrentUser : public rtl::TRegIniFile {
 public:
  // Composes the key path from AppDescription and AppShortVersion, stores it, and opens the key
  // below HKEY_CURRENT_USER with full access, creating it when missing.
  TRegCurrentUser();
};

// "\Software\<AppDescription>\<AppShortVersion>", empty before the settings object exists.
const rtl::String& RegKeyPath();

// The module-wide settings object; nullptr before start-up or after a failed start-up.
TRegCurrentUser* RegCurrentUser();
void CreateRegCurrentUser();
void DestroyRegCurrentUser();

}  // namespace harbel
