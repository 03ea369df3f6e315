#include "engine/core/SmallBlocks.h"

#include <cstdlib>
#include <mutex>

namespace engine::SmallBlocks {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeep = false;  // every block its own allocation, so the sanitizer sees each one's life
#else
constexpr bool kKeep = true;
#endif

constexpr unsigned kClasses = 17;      // 16 B .. 1 MiB
constexpr unsigned kLarge = kClasses;  // a block of no class goes straight back to the heap
constexpr std::size_t kHeader = 16;    // keeps malloc's 16-byte alignment for what follows

struct Header {
    unsigned kind;
    std::size_t size;
};
static_assert(sizeof(Header) <= kHeader);

struct FreeBlock {
    FreeBlock* next;
};

std::mutex lock;
FreeBlock* lists[kClasses] = {};

unsigned ClassOf(std::size_t size) {
    unsigned c = 0;
    for (std::size_t s = 16; s < size && c < kClasses; s <<= 1) ++c;
    return c;
}

std::size_t ClassSize(unsigned c) { return std::size_t{16} << c; }

Header* HeaderOf(const void* block) {
    return reinterpret_cast<Header*>(static_cast<char*>(const_cast<void*>(block)) - kHeader);
}

// Level 18's busiest battles need about 1,200 blocks of 128 B and 600 of up to 1 KiB from Bullet;
// the big ones are its pair and node arrays doubling.
bool Stock() {
    for (unsigned c = 0; kKeep && c < kClasses; ++c) {
        const std::size_t block = kHeader + ClassSize(c);
        const int count = c == 3 ? 2048 : c < 3 ? 512 : c < 7 ? 768 : c < 13 ? 8 : 1;
        char* slab = static_cast<char*>(std::malloc(block * static_cast<std::size_t>(count)));
        if (!slab) return false;
        for (int i = 0; i < count; ++i) {
            auto* f = reinterpret_cast<FreeBlock*>(slab + block * static_cast<std::size_t>(i));
            f->next = lists[c];
            lists[c] = f;
        }
    }
    return true;
}

}  // namespace

void* Take(std::size_t size) {
    const unsigned c = kKeep ? ClassOf(size) : kLarge;
    void* block = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock);
        static const bool stocked = Stock();
        (void)stocked;
        if (c < kLarge && lists[c]) {
            block = lists[c];
            lists[c] = lists[c]->next;
        }
    }
    const std::size_t room = c < kLarge ? ClassSize(c) : size;
    if (!block) block = std::malloc(kHeader + room);
    if (!block) throw std::bad_alloc();
    *static_cast<Header*>(block) = {c, room};
    return static_cast<char*>(block) + kHeader;
}

void Give(void* p) noexcept {
    if (!p) return;
    Header* h = HeaderOf(p);
    if (h->kind >= kLarge) {
        std::free(h);
        return;
    }
    std::lock_guard<std::mutex> hold(lock);
    auto* f = reinterpret_cast<FreeBlock*>(h);
    f->next = lists[h->kind];
    lists[h->kind] = f;
}

std::size_t SizeOf(const void* p) noexcept { return p ? HeaderOf(p)->size : 0; }

std::size_t RoundUp(std::size_t size) noexcept {
    const unsigned c = kKeep ? ClassOf(size) : kLarge;
    return c < kLarge ? ClassSize(c) : size;
}

}  // namespace engine::SmallBlocks
