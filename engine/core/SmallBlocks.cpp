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
// A class that runs dry takes this many blocks in one allocation: a volley that starts more
// coroutines or tweens than ever before takes them from the batch, not one by one from the heap.
constexpr std::size_t kBatch = 64;
constexpr std::size_t kRoom = 256;  // the spare lists' first room, so giving back does not grow them

using Spare = std::array<std::vector<void*>, kClasses>;

// Never destroyed, so a block given back during exit still has a place to go.
Spare& Blocks() {
    thread_local Spare* spare = [] {
        auto* s = new Spare();
        for (std::vector<void*>& list : *s) list.reserve(kRoom);
        return s;
    }();
    return *spare;
}

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* Take(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    std::vector<void*>& list = Blocks()[c];
    if (list.empty()) {
        // Batches are never freed: a block of one is given back as any other block.
        const std::size_t bytes = (c + 1) * kGrain;
        auto* batch = static_cast<unsigned char*>(::operator new(bytes * kBatch));
        for (std::size_t i = kBatch; i-- > 1;) list.push_back(batch + i * bytes);
        return batch;
    }
    void* block = list.back();
    list.pop_back();
    return block;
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
        // Out of memory: the block may sit inside a batch, so it is left unused rather than freed.
    }
}

#endif

}  // namespace engine::SmallBlocks
