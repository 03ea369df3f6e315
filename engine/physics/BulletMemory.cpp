#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdlib>
#include <mutex>

namespace engine {

namespace {

constexpr int kClasses = 17;                // 16 B .. 1 MiB
constexpr std::size_t kHeader = 16;         // keeps malloc's 16-byte alignment for what follows
constexpr unsigned kLarge = kClasses;       // bigger blocks go straight back to the heap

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

void* Take(std::size_t size) {
    const unsigned c = ClassOf(size);
    void* block = nullptr;
    if (c < kLarge) {
        std::lock_guard<std::mutex> hold(lock);
        if (FreeBlock* f = lists[c]) {
            lists[c] = f->next;
            block = f;
        }
    }
    if (!block) block = std::malloc(kHeader + (c < kLarge ? std::size_t{16} << c : size));
    if (!block) return nullptr;
    *static_cast<unsigned*>(block) = c;
    return static_cast<char*>(block) + kHeader;
}

void Give(void* p) {
    if (!p) return;
    void* block = static_cast<char*>(p) - kHeader;
    const unsigned c = *static_cast<unsigned*>(block);
    if (c >= kLarge) {
        std::free(block);
        return;
    }
    std::lock_guard<std::mutex> hold(lock);
    auto* f = static_cast<FreeBlock*>(block);
    f->next = lists[c];
    lists[c] = f;
}

// Room for a busy battle's peak (about 4.5 MB), made once: what a battle first needs mid-fight is
// there already.
void Stock() {
    for (unsigned c = 0; c < kClasses; ++c) {
        const std::size_t block = kHeader + (std::size_t{16} << c);
        // Level 18's busiest battles need about 1,200 blocks of 128 B and 600 of up to 1 KiB; the
        // big ones are the pair and node arrays doubling.
        const int count = c == 3 ? 2048 : c < 3 ? 512 : c < 7 ? 768 : c < 13 ? 8 : 1;
        char* slab = static_cast<char*>(std::malloc(block * static_cast<std::size_t>(count)));
        if (!slab) return;
        for (int i = 0; i < count; ++i) {
            auto* f = reinterpret_cast<FreeBlock*>(slab + block * static_cast<std::size_t>(i));
            f->next = lists[c];
            lists[c] = f;
        }
    }
}

}  // namespace

void KeepBulletMemory() {
#ifndef __SANITIZE_ADDRESS__  // the sanitizer should see Bullet's blocks come and go
    static const bool installed = (Stock(), btAlignedAllocSetCustom(&Take, &Give), true);
    (void)installed;
#endif
}

}  // namespace engine
