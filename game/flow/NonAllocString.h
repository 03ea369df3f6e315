#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Object.h"

// Builds the text of labels that change often (counters, money, timers) without allocating once
// warm: values are appended to the one shared instance, and ToString hands out a cached string
// keyed by a hash of those values, built only the first time that sequence of values is seen.
//
//   label.text = NonAllocString::instance().Append(count).Append("/").Append(total).ToString();
class NonAllocString final {
public:
    static NonAllocString& instance();

    NonAllocString& Append(std::string_view value);
    NonAllocString& Append(const char* value) { return Append(std::string_view(value ? value : "")); }
    NonAllocString& Append(const std::string& value) { return Append(std::string_view(value)); }
    NonAllocString& Append(char value);
    NonAllocString& Append(int32_t value);
    NonAllocString& Append(int64_t value);
    NonAllocString& Append(float value);
    NonAllocString& Append(const engine::Object& value) { return Append(std::string_view(value.name)); }

    // The text of the values appended since the last call; the list of values is emptied. The
    // reference stays valid until the cache is cleared (it never is while under its cap).
    const std::string& ToString();
    const std::string& text() const { return *converted; }  // the last converted text
    uint32_t hash() const { return running; }                // of the values appended so far

    static constexpr uint32_t kSeed = 123;
    static constexpr size_t kCacheCap = 8192;  // distinct texts kept before the cache starts over
    static size_t CacheSize() { return cache().size(); }
    static void ClearCache();

private:
    NonAllocString();
    void Mix(uint32_t valueHash) { running = valueHash ^ (33u * running); }
    static std::unordered_map<uint32_t, std::string>& cache();

    std::string pending;  // the values so far as text: reused, so appending does not allocate
    uint32_t running = kSeed;
    const std::string* converted;
};
