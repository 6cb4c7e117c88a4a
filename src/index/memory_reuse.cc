#include "index/memory_reuse.h"

#include <malloc.h>

#include <mutex>

namespace tavro {

namespace {

// glibc's largest mmap threshold (half its 64 MB arena heap).
constexpr int kMmapThreshold = 32 << 20;
constexpr int kTrimThreshold = 256 << 20;

}  // namespace

// A build allocates and frees tens of megabytes: the note texts, the answer
// text and the reply's copy of it. By default glibc hands large freed blocks
// straight back to the kernel, and every page taken again costs a fault; on
// a virtual machine those faults cost more than writing the answer itself.
// Blocks up to 32 MB come from the heap instead, and up to 256 MB of freed
// heap stays mapped for the next build.
void keep_freed_memory_for_reuse() {
  static std::once_flag once;
  std::call_once(once, [] {
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  });
}

}  // namespace tavro
