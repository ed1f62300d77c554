/*
 * Keeps one module-wide per-user settings object, the key path and the reason the key could not be
 * opened, each in a function-local static so they exist before and after the object.
 * CreateRegCurrentUser builds the object, and its constructor fills the path and the trouble
 * record. ReadString and WriteString then consult that record: a failing read answers its default,
 * a failing write is skipped, and the user is told at most once until the record is reset.
 * DestroyRegCurrentUser empties all three, so a later CreateRegCurrentUser starts from a clean
 * record.
 */
#include "Unit_Registry.h"

#include "Exception.h"
#include "OsCalls.h"
#include "RegistryBackend.h"
#include "Unit_TxsUtils.h"

namespace harbel {

namespace {

rtl::String& KeyPath() {
  static rtl::String path;
  return path;
}

std::unique_ptr<TRegCurrentUser>& Instance() {
  static std::unique_ptr<TRegCurrentUser> instance;
  return instance;
}

// Why the key could not be opened at start-up, and whether that was said already.
struct SettingsTrouble {
  rtl::String reason;
  bool told = false;
};

SettingsTrouble& Trouble() {
  static SettingsTrouble trouble;
  return trouble;
}

void TellOnce(const rtl::String& text) {
  if (Trouble().told) return;
  Trouble().told = true;
  rtl::Os().tellUser(text);
}

// Probes the store by asking whether the key path exists. The answer itself is ignored: only a
// registry exception counts, and it means the store can no longer be read.
bool StoreReadable() {
  try {
    rtl::registry::KeyExists(KeyPath());
    return true;
  } catch (const rtl::ERegistryException&) {
    return false;
  }
}

}  // namespace

TRegCurrentUser::TRegCurrentUser() : rtl::TRegIniFile(rtl::KEY_ALL_ACCESS) {
  KeyPath() = u"\\Software\\" + AppDescription() + u"\\" + AppShortVersion();
  // A fresh record here lets this instance report its own first failure, even when an earlier
  // instance had already told the user.
  Trouble() = SettingsTrouble();
  try {
    // A false return without an exception leaves the key closed. The backend's last write failure
    // becomes the reason that WriteString reports later.
    if (!OpenKey(KeyPath(), true)) Trouble().reason = rtl::registry::LastWriteFailure();
  } catch (const rtl::ERegistryException& error) {
    // The file is never written over: the user may still repair it by hand.
    Trouble().reason = error.Message();
    // TellOnce marks the record as told, so after this message any later read or write failure of
    // this instance stays silent.
    TellOnce(u"Settings are not used: " + error.Message() +
             u". The file is left as it is; repair or remove it to keep settings again.");
  }
}

rtl::String TRegCurrentUser::ReadString(const rtl::String& section, const rtl::String& ident,
                                        const rtl::String& defaultValue) {
  try {
    return rtl::TRegIniFile::ReadString(section, ident, defaultValue);
  } catch (const rtl::ERegistryException& error) {
    // A store that still answers KeyExists means the fault lies with the value, for example one of
    // another type, so it goes back to the caller. Only an unreadable store falls back to the
    // default.
    if (StoreReadable()) throw;
    TellOnce(u"The remembered folder could not be read: " + error.Message() +
             u". The default folder is used instead.");
    return defaultValue;
  }
}

void TRegCurrentUser::WriteString(const rtl::String& section, const rtl::String& ident,
                                  const rtl::String& value) {
  const rtl::String notRemembered = u"The folder \"" + value + u"\" could not be remembered: ";
  // The key never opened at start-up. The stored reason is given, or a generic text when OpenKey
  // failed without naming one.
  if (!open_) {
    TellOnce(notRemembered + (Trouble().reason.empty() ? u"the settings key could not be opened"
                                                       : Trouble().reason));
    return;
  }
  try {
    rtl::TRegIniFile::WriteString(section, ident, value);
  } catch (const rtl::ERegistryException& error) {
    // A failed write is reported once and swallowed, so the caller's work goes on.
    TellOnce(notRemembered + error.Message());
  }
}

const rtl::String& RegKeyPath() {
  return KeyPath();
}

TRegCurrentUser* RegCurrentUser() {
  return Instance().get();
}

void CreateRegCurrentUser() {
  Instance() = std::make_unique<TRegCurrentUser>();
}

void DestroyRegCurrentUser() {
  // The object goes first, then the path and the trouble record it filled in its constructor.
  Instance().reset();
  KeyPath().clear();
  Trouble() = SettingsTrouble();
}

}  // namespace harbel
