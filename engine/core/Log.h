#pragma once
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// One log for the whole program: lines go to stderr unless a capture is active.
class Log final {
public:
    static void Info(const std::string& text);
    static void Warning(const std::string& text);
    static void Error(const std::string& text);
    static void Write(LogLevel level, const std::string& text);
    static void SetQuiet(bool quiet);  // drop info lines on stderr (headless runs)
};

// Collects every line written while it lives (tests); nests, innermost wins.
class LogCapture final {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    bool Contains(LogLevel level, const std::string& text) const;  // exact line match
    int Count(LogLevel level, const std::string& text) const;
    void Clear() { lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines;
    LogCapture* previous = nullptr;
};

}  // namespace engine
