/*
 * On glibc, sets malloc's mmap and trim thresholds once, through a static initialised on the first
 * call; elsewhere it does nothing.
 */
#include "core/util/allocator.h"

#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace allocator {

void keepFreedMemory()
{
#if defined(__GLIBC__)
    static const bool once = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(once);
#endif
}

} // namespace allocator
