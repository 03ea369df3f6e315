/*
 * Sends each line to a single place: the active capture if there is one, otherwise stderr.
 * Everything goes through Write, whose mutex is also held while a capture starts or ends, so the
 * active capture can't be swapped in the middle of a line.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
LogCapture* activeCapture = nullptr;
bool quietInfo = false;
// The save writer logs from its own thread.
std::mutex guard;
}  // namespace

void Log::Info(const std::string& text) { Write(LogLevel::Info, text); }
void Log::Warning(const std::string& text) { Write(LogLevel::Warning, text); }
void Log::Error(const std::string& text) { Write(LogLevel::Error, text); }
void Log::SetQuiet(bool quiet) { quietInfo = quiet; }

void Log::Write(LogLevel level, const std::string& text) {
    const std::lock_guard<std::mutex> lock(guard);
    if (activeCapture) {
        activeCapture->lines.push_back({level, text});
        return;
    }
    // Tested after the capture, so quiet mode doesn't hide info lines from it.
    if (level == LogLevel::Info && quietInfo) return;
    // Must follow the order of LogLevel, whose value is the index.
    static const char* names[] = {"info", "warning", "error"};
    std::fprintf(stderr, "[%s] %s\n", names[static_cast<int>(level)], text.c_str());
}

LogCapture::LogCapture() {
    const std::lock_guard<std::mutex> lock(guard);
    // Captures form a chain, so they must end in the reverse order of their creation.
    previous = activeCapture;
    activeCapture = this;
}
LogCapture::~LogCapture() {
    const std::lock_guard<std::mutex> lock(guard);
    activeCapture = previous;
}

bool LogCapture::Contains(LogLevel level, const std::string& text) const { return Count(level, text) > 0; }

int LogCapture::Count(LogLevel level, const std::string& text) const {
    int n = 0;
    for (const LogLine& l : lines)
        if (l.level == level && l.text == text) ++n;
    return n;
}

}  // namespace engine
