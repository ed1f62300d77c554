// ELF modules carry no string resources; callers use their compiled-in texts.
#include "Resources.h"

namespace rtl {

bool LoadResourceString(int, String&) {
  return false;
}

}  // namespace rtl
