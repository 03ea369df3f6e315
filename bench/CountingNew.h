#pragma once
// Replaces the program's operator new to count every heap allocation, by thread: a frame is the
// main thread's, and a background load running beside it is not the frame's. Include it in one
// file of a benchmark program only: the replacements are definitions.
#include <cstdlib>
#include <new>

long long AllocationsSoFar();  // on the calling thread
void SetAllocationHook(void (*hook)());  // called at every allocation; null for none

namespace counting_new {
inline thread_local long long allocations = 0;
inline void (*onAllocation)() = nullptr;  // a benchmark that wants to know where they come from
}  // namespace counting_new

long long AllocationsSoFar() { return counting_new::allocations; }
void SetAllocationHook(void (*hook)()) { counting_new::onAllocation = hook; }

void* operator new(std::size_t size) {
    ++counting_new::allocations;
    if (counting_new::onAllocation) counting_new::onAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++counting_new::allocations;
    if (counting_new::onAllocation) counting_new::onAllocation();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
// The replaced new takes from malloc, so free is the matching release; the compiler cannot see that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
