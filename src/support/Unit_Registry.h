// The per-user settings key of the host application, HKEY_CURRENT_USER\Software\<description>
// \<major.minor>. One instance lives from start-up to unload.
#pragma once

#include <memory>

#include "Registry.h"
#include "String.h"

namespace harbel {

// Settings are a convenience: trouble with them never stops the work. A key that cannot be
// opened (a damaged settings file, a folder that cannot be written) leaves the object closed,
// so that reads answer their default and writes do not reach the key; the person running the
// program is told once what is wrong.
class TRegCurrentUser : public rtl::TRegIniFile {
 public:
  // Composes the key path from AppDescription and AppShortVersion, stores it, and opens the key
  // below HKEY_CURRENT_USER with full access, creating it when missing. A damaged settings file
  // is reported at once and left as it is.
  TRegCurrentUser();

  // A remembered folder, or the default when the store can no longer be read (damaged since
  // start-up); the first such failure is reported with its reason. A value of another type
  // raises, as the base class does: that is the asking operation's error.
  rtl::String ReadString(const rtl::String& section, const rtl::String& ident,
                         const rtl::String& defaultValue);
  // Remembers a folder for next time. When it cannot be written the work goes on, and the
  // first such failure is reported with its reason.
  void WriteString(const rtl::String& section, const rtl::String& ident, const rtl::String& value);
};

// "\Software\<AppDescription>\<AppShortVersion>", empty before the settings object exists.
const rtl::String& RegKeyPath();

// The module-wide settings object; nullptr before start-up or after a failed start-up.
TRegCurrentUser* RegCurrentUser();
void CreateRegCurrentUser();
void DestroyRegCurrentUser();

}  // namespace harbel
