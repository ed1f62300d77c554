#include "Unit_StringTable.h"

#include "Resources.h"

namespace harbel {

// Windows builds carry the table as the module's STRINGTABLE resource (StringTable.rc); where
// the module has none, the texts compiled in here answer.
rtl::String LoadStr(Str id) {
  rtl::String resource;
  if (rtl::LoadResourceString(static_cast<int>(id), resource)) return resource;
  switch (id) {
#define STR(name, number, text) \
  case Str::name:               \
    return u"" text;
#include "StringTable.inc"
#undef STR
  }
  return rtl::String();
}

}  // namespace harbel
