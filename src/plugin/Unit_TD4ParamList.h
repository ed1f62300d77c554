// Host-provided objects: a list of named variant values. The host implements it and owns it;
// the library only calls SetValue and GetValue. Positions named Unused* are the host's.
#ifndef QOR_UNIT_TD4PARAMLIST_H
#define QOR_UNIT_TD4PARAMLIST_H

#include "Unit_PluginTypes.h"

namespace QorPlugin {

class TD4ParamList {
 public:
  virtual void Unused1() = 0;
  // 2. Stores a copy of *value under name, replacing an earlier value of that name.
  virtual void SetValue(const char16_t* name, const QorVariant* value) = 0;
  virtual void Unused3() = 0;
  virtual void Unused4() = 0;
  // 5. Answers the value stored under name into *result (cleared first); Null when absent.
  virtual void GetValue(const char16_t* name, QorVariant* result) = 0;

 protected:
  ~TD4ParamList() {}  // the library never destroys host objects
};

}  // namespace QorPlugin

#ifndef QOR_PLUGIN_NO_GLOBAL_NAMES
using QorPlugin::TD4ParamList;
#endif

#endif
