#pragma once
#include <cstddef>
#include <new>

namespace engine {

// Kept blocks for what is made and dropped all through a game: coroutine frames, tweens, event
// lists, and the memory of the C libraries we link (Bullet's contact pairs, broadphase nodes and
// scratch arrays, SQLite's on every write). Once a game is warm, a block comes from one given back
// earlier, not from the heap. Blocks are given back without their size, on any thread, and run up
// to a megabyte; the lists start stocked for a busy battle (about 4.5 MB, made once).
namespace SmallBlocks {
void* Take(std::size_t size);  // throws std::bad_alloc when the heap has nothing left
void Give(void* block) noexcept;
std::size_t SizeOf(const void* block) noexcept;  // what Take handed out, at least the size asked
std::size_t RoundUp(std::size_t size) noexcept;   // the size Take would hand out for this
}  // namespace SmallBlocks

// The same as an allocator, for std::allocate_shared and containers.
template <class T>
struct SmallBlockAllocator {
    using value_type = T;
    SmallBlockAllocator() = default;
    template <class U>
    SmallBlockAllocator(const SmallBlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(SmallBlocks::Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) noexcept { SmallBlocks::Give(p); }
    template <class U>
    bool operator==(const SmallBlockAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine
