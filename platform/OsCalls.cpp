#include "OsCalls.h"

#include "OsBackend.h"

namespace rtl {

namespace {

OsCalls& ActiveTable() {
  static OsCalls active = BackendOsCalls();
  return active;
}

}  // namespace

const OsCalls& Os() {
  return ActiveTable();
}

const OsCalls& NativeOs() {
  return BackendOsCalls();
}

OsCalls SetOs(const OsCalls& calls) {
  OsCalls previous = ActiveTable();
  ActiveTable() = calls;
  return previous;
}

}  // namespace rtl
