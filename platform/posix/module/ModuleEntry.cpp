// The ELF initialiser and finaliser of a loadable library. No initialiser can make dlopen fail:
// a failed start-up is reported as the platform reports an unhandled error and leaves the
// library loaded.
#include <exception>

#include "Dialogs.h"
#include "Exception.h"
#include "ModuleEntry.h"

namespace {

__attribute__((constructor)) void LoadModule() {
  try {
    rtl::ModuleStart();
  } catch (const std::exception& error) {
    const auto* platformError = dynamic_cast<const rtl::Exception*>(&error);
    rtl::ShowException(platformError ? platformError->Message() : rtl::Utf8ToString(error.what()));
  }
}

__attribute__((destructor)) void UnloadModule() {
  rtl::ModuleStop();
}

}  // namespace
