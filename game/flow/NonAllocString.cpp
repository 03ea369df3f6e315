/*
 * Each Append adds a value's text to pending and folds the value itself into running. ToString
 * uses running as the cache key and pending as the check that the entry found is the right one,
 * then resets both for the next text. All callers share the one instance, so a chain of appends
 * must end in ToString before another chain starts, or the two texts run together.
 */
#include "game/flow/NonAllocString.h"

#include <bit>
#include <charconv>

#include "engine/core/Log.h"

namespace {
const std::string kEmpty;

// FNV-1a: stable across runs, unlike std::hash.
uint32_t HashOf(std::string_view s) {
    uint32_t h = 2166136261u;
    for (const char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}
}  // namespace

// Starts at kEmpty so that text() has something to return before the first ToString.
NonAllocString::NonAllocString() : converted(&kEmpty) { pending.reserve(256); }

NonAllocString& NonAllocString::instance() {
    static NonAllocString shared;
    return shared;
}

std::unordered_map<uint32_t, std::string>& NonAllocString::cache() {
    static std::unordered_map<uint32_t, std::string> texts = [] {
        std::unordered_map<uint32_t, std::string> m;
        // Reserved for the full cap, so the table does not rehash while it fills.
        m.reserve(kCacheCap);
        return m;
    }();
    return texts;
}

void NonAllocString::ClearCache() {
    cache().clear();
    // The clear destroys the string converted points to, so it is moved back to kEmpty.
    instance().converted = &kEmpty;
}

NonAllocString& NonAllocString::Append(std::string_view value) {
    Mix(HashOf(value));
    pending.append(value);
    return *this;
}

NonAllocString& NonAllocString::Append(char value) {
    // A character is mixed in as its code: after the seed, 'A' gives 65 ^ (33 * 123) = 3994.
    Mix(static_cast<uint8_t>(value));
    pending.push_back(value);
    return *this;
}

NonAllocString& NonAllocString::Append(int32_t value) {
    Mix(static_cast<uint32_t>(value));
    char buffer[16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    pending.append(buffer, r.ptr);
    return *this;
}

NonAllocString& NonAllocString::Append(int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    // Folds both halves into 32 bits; a small non-negative value mixes exactly as the same int32_t
    // does.
    Mix(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    pending.append(buffer, r.ptr);
    return *this;
}

NonAllocString& NonAllocString::Append(float value) {
    Mix(std::bit_cast<uint32_t>(value));
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    pending.append(buffer, r.ptr);
    return *this;
}

const std::string& NonAllocString::ToString() {
    auto& texts = cache();
    auto found = texts.find(running);
    if (found == texts.end() || found->second != pending) {
        // Two different texts can share a hash; the text shown must be the one asked for.
        if (found != texts.end()) {
            found->second = pending;
        } else {
            if (texts.size() >= kCacheCap) {
                engine::Log::Info("NonAllocString: " + std::to_string(texts.size()) + " texts cached; starting over");
                // This invalidates every reference handed out earlier; converted is set again
                // below before anyone can read it.
                texts.clear();
            }
            found = texts.emplace(running, pending).first;
        }
    }
    converted = &found->second;
    pending.clear();
    running = kSeed;
    return *converted;
}
