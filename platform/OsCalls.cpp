/*
 * Exposes the active table, the backend's own table, and replacement of the active table, each
 * keyed by the backend's table.
 */
#include "OsCalls.h"

#include "OsBackend.h"

namespace rtl {

const OsCalls& Os() {
  return ActiveCalls(BackendOsCalls());
}

const OsCalls& NativeOs() {
  return BackendOsCalls();
}

OsCalls SetOs(const OsCalls& calls) {
  return ReplaceCalls(BackendOsCalls(), calls);
}

}  // namespace rtl
