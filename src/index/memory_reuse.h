// Keeps the memory that an index build frees for the next build.
#pragma once

namespace tavro {

// Process-wide and idempotent: the first call sets the allocator up, later
// calls do nothing.
void keep_freed_memory_for_reuse();

}  // namespace tavro
