#include "Unit_StringTable.h"

namespace harbel {

rtl::String LoadStr(Str id) {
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
