#pragma once

// How the process's memory allocator treats memory that is freed.
//
// glibc hands a large freed block back to the system at once and maps a fresh one for the next
// request, and it raises its thresholds only as such blocks come and go. Every page of a fresh
// block is then faulted in again when it is first written, which on a virtual machine costs some
// 13 microseconds a page: a statement's 10,000 rows (3 MB) rebuilt cost 15 ms instead of 5, and
// Qt's PDF writer, which takes and frees two 16 MB buffers for every page, spent half its time in
// the kernel. keepFreedMemory() sets the thresholds once at the ceilings glibc itself would reach
// (32 MB before a block is mapped on its own, 64 MB of free heap kept before it is handed back),
// so that freed memory is reused. The program calls it at start; elsewhere than glibc it does
// nothing.

namespace allocator {

// Idempotent and thread-safe.
void keepFreedMemory();

} // namespace allocator
