#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// Far above any real save or download: a bigger player file is damage, never read whole.
constexpr size_t kMaxPlayerFileBytes = size_t{8} << 20;

// The whole file; nothing if it is unreadable or larger than maxBytes (logged).
std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes = kMaxPlayerFileBytes);

// Replaces the file in one step: the content goes to a temporary file in the same folder, is
// flushed to disk and renamed over the target. On failure the old file is left whole, the
// error is logged and the result is false. With a backup path the file being replaced is
// kept under that name first (also in one step), so the backup is always some whole file.
bool WriteFileAtomic(const std::string& path, const std::string& content, const std::string& backupPath = "");

// WriteFileAtomic on the save writer's thread with the text `produce` makes there. A write
// asked for while an earlier one of the same file still waits takes its place, so a burst of
// saves writes the newest only.
void WriteFileInBackground(const std::string& path, std::function<std::string()> produce,
                           const std::string& backupPath = "");
void FinishBackgroundWrites();  // returns once every write asked for is on disk (or failed)

// Temporary files an interrupted WriteFileAtomic of this path left behind are removed.
void RemoveLeftoverTemporaries(const std::string& path);

bool FileExists(const std::string& path);  // a regular file (or a link to one)

struct FileTestHooks final {
    // Makes WriteFileAtomic stop after the temporary file is written, as a crash would.
    static inline std::atomic<bool> failBeforeRename = false;
};

}  // namespace engine
