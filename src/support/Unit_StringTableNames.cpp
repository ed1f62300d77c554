/*
 * Maps each string-table identifier to its Str value through a map built on first call from the
 * same StringTable.inc entries as the enum, then reads the text through LoadStr.
 */
#include "Unit_StringTableNames.h"

#include <map>

#include "Unit_StringTable.h"
#include "Unit_TxsUtils.h"

namespace harbel {

rtl::String LoadStrByName(const rtl::String& identifier) {
  static const std::map<rtl::String, Str> kIds = {
#define STR(name, number, text) {u"" #name, Str::name},
#include "StringTable.inc"
#undef STR
  };
  auto found = kIds.find(identifier);
  if (found == kIds.end()) RaiseInternalError(u"Unknown string-table entry " + identifier);
  return LoadStr(found->second);
}

}  // namespace harbel
