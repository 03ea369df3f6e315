#pragma once
// Where a benchmark's counted allocations come from: while recording, each allocation's call stack
// on the recording thread is kept (in fixed storage, so recording itself does not allocate) and
// Print writes the most
// frequent ones as "binary+offset" lines for addr2line.
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

void SetAllocationHook(void (*hook)());  // bench/CountingNew.h

namespace alloc_stacks {

constexpr int kDepth = 28;
constexpr int kSlots = 8192;

struct Stack {
    void* frames[kDepth];
    int depth;
    long long count;
};

inline Stack stacks[kSlots];
inline thread_local bool recording = false;  // on this thread
inline thread_local bool inside = false;
// The current frame's stacks, kept until the frame's phase is known.
constexpr int kFrameMax = 4096;
inline Stack frame[kFrameMax];
inline int frameCount = 0;

inline void Record() {
    if (!recording || inside || frameCount >= kFrameMax) return;
    inside = true;
    Stack& s = frame[frameCount++];
    s.depth = backtrace(s.frames, kDepth);
    inside = false;
}

inline void Keep(void* const* frames, int depth) {
    unsigned long long h = 1469598103934665603ULL;
    for (int i = 0; i < depth; ++i) h = (h ^ reinterpret_cast<unsigned long long>(frames[i])) * 1099511628211ULL;
    for (int probe = 0; probe < kSlots; ++probe) {
        Stack& s = stacks[(h + static_cast<unsigned long long>(probe)) % kSlots];
        if (s.count == 0) {
            std::memcpy(s.frames, frames, sizeof(void*) * static_cast<size_t>(depth));
            s.depth = depth;
            s.count = 1;
            break;
        }
        if (s.depth == depth && std::memcmp(s.frames, frames, sizeof(void*) * static_cast<size_t>(depth)) == 0) {
            ++s.count;
            break;
        }
    }
}

// Records from now on, for the whole run.
inline void Start() {
    void* warm[4];
    backtrace(warm, 4);  // its first call loads the unwinder, which allocates
    SetAllocationHook(Record);
    recording = true;
}

// Keeps the frame's stacks (or drops them) and starts a new frame.
inline void EndFrame(bool keep) {
    for (int i = 0; keep && i < frameCount; ++i) Keep(frame[i].frames, frame[i].depth);
    frameCount = 0;
}

// Stops recording and prints what was kept.
inline void Print(const char* title, int top) {
    recording = false;
    inside = true;
    std::sort(stacks, stacks + kSlots, [](const Stack& a, const Stack& b) { return a.count > b.count; });
    for (int i = 0; i < top && stacks[i].count > 0; ++i) {
        std::fprintf(stderr, "=== %s stack %d: %lld allocations\n", title, i, stacks[i].count);
        for (int f = 2; f < stacks[i].depth; ++f) {
            Dl_info info{};
            if (dladdr(stacks[i].frames[f], &info) && info.dli_fname)
                std::fprintf(stderr, "  %s+%#lx\n", info.dli_fname,
                             reinterpret_cast<unsigned long>(stacks[i].frames[f]) -
                                 reinterpret_cast<unsigned long>(info.dli_fbase) - 1);
        }
    }
    inside = false;
}

}  // namespace alloc_stacks
