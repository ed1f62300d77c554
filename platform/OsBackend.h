// The table that the backend of this OS (posix/ or win32/) provides.
#pragma once

#include "OsCalls.h"

namespace rtl {

const OsCalls& BackendOsCalls();

}  // namespace rtl
