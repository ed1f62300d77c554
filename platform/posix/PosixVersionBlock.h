// Looking values up in a version-information block, where the OS has no call of its own for it.
#pragma once

#include <cstdint>

#include "String.h"

namespace rtl::posix {

// As QueryVersionValue (VersionInfo.h); a block whose lengths do not fit finds nothing and is
// never read beyond its stated end.
bool QueryVersionBlock(const void* block, StringView subBlock, const void** value,
                       uint32_t* length);

}  // namespace rtl::posix
