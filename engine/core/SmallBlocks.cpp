#include "engine/core/SmallBlocks.h"

#include <array>
#include <vector>

namespace engine::SmallBlocks {

#if defined(__SANITIZE_ADDRESS__)

// Under the address sanitizer every block is its own allocation, so it sees each one's life.
void* Take(std::size_t size) { return ::operator new(size); }
void Give(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;  // blocks up to 2 KiB are kept; larger ones are rare

using Spare = std::array<std::vector<void*>, kClasses>;

// Never destroyed, so a block given back during exit still has a place to go.
Spare& Blocks() {
    thread_local Spare* spare = new Spare();
    return *spare;
}

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* Take(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (std::vector<void*>& list = Blocks()[c]; !list.empty()) {
        void* block = list.back();
        list.pop_back();
        return block;
    }
    return ::operator new((c + 1) * kGrain);
}

void Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(block);
        return;
    }
    try {
        Blocks()[c].push_back(block);
    } catch (...) {
        ::operator delete(block);
    }
}

#endif

}  // namespace engine::SmallBlocks
