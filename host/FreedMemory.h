// How this process's allocator treats memory it is given back.
#pragma once

namespace qorhost {

// Keeps freed memory, large blocks too, for the allocations that follow instead of giving it
// back to the system: a command that frees one large structure and then builds another reuses
// the pages, which are costly to fault in again. Where the allocator offers no such setting,
// nothing changes.
void KeepFreedMemoryForReuse();

}  // namespace qorhost
