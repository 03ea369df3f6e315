#pragma once
#include <optional>
#include <string>

namespace engine {

std::optional<std::string> ReadFile(const std::string& path);  // whole file; nothing if unreadable

// Replaces the file in one step: the content goes to a temporary file in the same folder, is
// flushed to disk and renamed over the target. On failure the old file is left whole, the
// error is logged and the result is false.
bool WriteFileAtomic(const std::string& path, const std::string& content);

bool FileExists(const std::string& path);  // a regular file (or a link to one)

struct FileTestHooks final {
    // Makes WriteFileAtomic stop after the temporary file is written, as a crash would.
    static inline bool failBeforeRename = false;
};

}  // namespace engine
