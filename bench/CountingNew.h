#pragma once
// Replaces the program's operator new and malloc to count every heap allocation, by thread: a frame is the
// main thread's, and a background load running beside it is not the frame's. Include it in one
// file of a benchmark program only: the replacements are definitions.
#include <cstdlib>
#include <new>

long long AllocationsSoFar();  // on the calling thread
void SetAllocationHook(void (*hook)());  // called at every allocation; null for none

namespace counting_new {
inline thread_local long long allocations = 0;
inline void (*onAllocation)() = nullptr;  // a benchmark that wants to know where they come from
inline void Count() {
    ++allocations;
    if (onAllocation) onAllocation();
}
}  // namespace counting_new

long long AllocationsSoFar() { return counting_new::allocations; }
void SetAllocationHook(void (*hook)()) { counting_new::onAllocation = hook; }

#ifdef __SANITIZE_ADDRESS__
// malloc belongs to the sanitizer there: only new is counted.
namespace counting_new {
inline void* Take(std::size_t size) { return std::malloc(size); }
}  // namespace counting_new
#else
// malloc and its kin are counted too: Bullet, SQLite and the C library take from the heap without new.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* malloc(std::size_t size) noexcept {
    counting_new::Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    counting_new::Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    counting_new::Count();
    return __libc_realloc(p, size);
}
void* memalign(std::size_t align, std::size_t size) noexcept {
    counting_new::Count();
    return __libc_memalign(align, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) noexcept {
    counting_new::Count();
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) noexcept {
    counting_new::Count();
    void* p = __libc_memalign(align, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
namespace counting_new {
inline void* Take(std::size_t size) { return __libc_malloc(size); }
}  // namespace counting_new
#endif

void* operator new(std::size_t size) {
    counting_new::Count();
    if (void* p = counting_new::Take(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    counting_new::Count();
    return counting_new::Take(size ? size : 1);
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
