#pragma once
#include <string>

namespace engine {

class Application final {
public:
    static inline int targetFrameRate = -1;
    static inline bool isHeadless = true;
    static inline std::string platform = "editor";  // editor, android, ios, other
};

class QualitySettings final {
public:
    static inline int levelCount = 3;
    static inline int level = 0;
    static void SetQualityLevel(int value) { level = value; }
};

// The drawing surface in pixels; the window keeps it current, headless runs use a phone size.
class Screen final {
public:
    static inline int width = 1080;
    static inline int height = 2340;
};

}  // namespace engine
