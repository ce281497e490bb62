#pragma once
// Counts every heap allocation of the program that includes this header, so a test or a
// benchmark can show what a frame allocates. Include it in exactly one source file of a program:
// it replaces the global operator new and delete. Under AddressSanitizer, whose own allocator
// would see the replaced pair as mismatched, nothing is replaced and the count stays 0.
// Other files of the same program that read the count define VANTORA_ALLOCATION_COUNT_ONLY
// before including it.
#include <atomic>
#include <cstdlib>
#include <new>

namespace vantora::test {
inline std::atomic<long> allocationCount{0};
// Allocations made so far by the whole program.
inline long AllocationCount() {
    return allocationCount.load(std::memory_order_relaxed);
}
}  // namespace vantora::test

#if !defined(__SANITIZE_ADDRESS__) && !defined(VANTORA_ALLOCATION_COUNT_ONLY)
// GCC sees the replaced operator new paired with free() once it inlines them and warns, wrongly
// for a replacement pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    vantora::test::allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif
