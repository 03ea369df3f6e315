#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine {

// The game's SDL2 window with an OpenGL 3.3 core context (or ES 3.0 when VOLLEY_GLES=1).
// Its drawable size in pixels is kept in engine::Screen; pointer and key events go to
// engine::Input, minimising to Runtime::SendApplicationPause.
class Window final {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // width/height in screen points; 0 picks a portrait 9:19.5 size that fits the desktop.
    // False (with a log line) when there is no display or no GL context: the caller falls
    // back to a headless run.
    bool Open(int width, int height, const char* title, bool hidden = false);
    void Close();
    bool isOpen() const { return window != nullptr; }

    // Drains pending events; false once the user asked to close the window.
    bool PollEvents();
    void Swap();

    int drawableWidth() const;
    int drawableHeight() const;
    bool minimized() const { return isMinimized; }

    // The current back buffer (call before Swap), rows bottom to top, RGBA.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    // PNG of the back buffer, top row first as image viewers expect.
    bool SaveScreenshot(const std::string& path) const;

private:
    void UpdateScreenSize();
    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool isMinimized = false;
    bool ownsVideo = false;
};

// Writes RGBA rows given bottom to top as a PNG; false with a log line on failure.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace engine
