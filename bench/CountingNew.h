#pragma once
// Replaces the program's operator new to count every heap allocation. Include it in one file of
// a benchmark program only: the replacements are definitions.
#include <atomic>
#include <cstdlib>
#include <new>

long long AllocationsSoFar();

namespace counting_new {
inline std::atomic<long long> allocations{0};
}  // namespace counting_new

long long AllocationsSoFar() { return counting_new::allocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) {
    counting_new::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    counting_new::allocations.fetch_add(1, std::memory_order_relaxed);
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
