#include "FreedMemory.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qorhost {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  // Large blocks come from the heap as well, whose freed space serves later requests, rather
  // than each mapped and unmapped on its own; and the heap keeps what is freed at its top.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

}  // namespace qorhost
