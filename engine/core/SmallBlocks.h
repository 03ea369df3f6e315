#pragma once
#include <cstddef>
#include <new>

namespace engine {

// Kept blocks of a few sizes for things made and dropped all through a game (coroutine frames,
// tweens): once a game is warm, making one takes a block given back earlier, not the heap.
// Blocks of a thread are its own; one given back on another thread just joins that thread's.
namespace SmallBlocks {
void* Take(std::size_t size);
void Give(void* block, std::size_t size) noexcept;
}  // namespace SmallBlocks

// The same as an allocator, for std::allocate_shared and containers.
template <class T>
struct SmallBlockAllocator {
    using value_type = T;
    SmallBlockAllocator() = default;
    template <class U>
    SmallBlockAllocator(const SmallBlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(SmallBlocks::Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { SmallBlocks::Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const SmallBlockAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine
