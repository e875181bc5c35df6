// Whole-page memory for PageArray.
#include "page_array.h"

#include <sys/mman.h>

#include <cstring>

namespace pages {

void* map(size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void* grow(void* p, size_t old_bytes, size_t new_bytes) {
#ifdef MREMAP_MAYMOVE
    // The pages move to a larger stretch of addresses; their contents stay where they are.
    void* q = mremap(p, old_bytes, new_bytes, MREMAP_MAYMOVE);
    return q == MAP_FAILED ? nullptr : q;
#else
    void* q = map(new_bytes);
    if (!q) return nullptr;
    std::memcpy(q, p, old_bytes);
    unmap(p, old_bytes);
    return q;
#endif
}

void unmap(void* p, size_t bytes) { munmap(p, bytes); }

bool populate(void* p, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    return madvise(p, bytes, MADV_POPULATE_WRITE) == 0;
#else
    (void)p;
    (void)bytes;
    return false;
#endif
}

void prefer_large(void* p, size_t bytes) {
#ifdef MADV_HUGEPAGE
    madvise(p, bytes, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

}  // namespace pages
