// Reads arbitrary bytes as the settings file of the POSIX registry backend (the user's hive).
// Any input either loads or is reported as damaged with ERegistryException; nothing else may
// escape, and the sanitizers and libFuzzer's timeout catch crashes and endless loops. A hive
// that loads is written out as the backend writes it, and that text loads again to a hive that
// is written out the same, with every key found again by its path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Exception.h"
#include "String.h"
#include "posix/PosixRegistryHive.h"

namespace {

using rtl::posix::RegistryHive;

void Require(bool condition) {
  if (!condition) std::abort();
}

const rtl::String kFileName = u"HKEY_CURRENT_USER.reg";

// Every key below key is found by its path, with every value of it.
void CheckFound(RegistryHive& hive, const RegistryHive::Key& key, const rtl::String& path) {
  for (const auto& subkey : key.subkeys) {
    const rtl::String subpath = path.empty() ? subkey->name : path + u"\\" + subkey->name;
    RegistryHive::Key* found = hive.Find(subpath);
    Require(found == subkey.get());
    for (const auto& [name, value] : found->values) Require(found->FindValue(name) != nullptr);
    CheckFound(hive, *subkey, subpath);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RegistryHive hive;
  try {
    hive = RegistryHive::Parse(text, kFileName);
  } catch (const rtl::ERegistryException& e) {
    Require(e.Message().starts_with(u"Registry hive \"" + kFileName + u"\" is damaged at line "));
    return 0;
  }
  const std::string written = hive.Serialize();
  RegistryHive reloaded = RegistryHive::Parse(written, kFileName);
  Require(reloaded.Serialize() == written);
  CheckFound(reloaded, *reloaded.Find(u""), rtl::String());
  return 0;
}
