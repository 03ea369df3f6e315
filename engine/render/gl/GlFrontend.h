#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/gl/SceneRenderer.h"
#include "engine/render/gl/Window.h"

namespace engine {

// Keeps a frame loop at engine::Application::targetFrameRate (60 when unset) and measures the
// real time between frames.
class FramePacer final {
public:
    // Sleeps until the next frame is due; returns the real seconds since the previous call
    // (0 on the first call).
    float Wait();
    void Reset() { last = next = 0; }

private:
    uint64_t last = 0, next = 0;
};

// The window, the renderer and the sound for the desktop app, behind one small front.
//
//   engine::GlFrontend front;
//   if (!front.Open(0, 0, "Volley")) { /* no display: run headless instead */ }
//   float dt = 0;
//   while (front.PollEvents()) {
//       engine::Runtime::Step(dt);          // the game: real time
//       front.Render();                     // draws what the scene holds
//       if (wantShot) front.SaveScreenshot("shot.png");  // before Swap
//       front.Swap();
//       dt = front.WaitNextFrame();         // paces to Application::targetFrameRate
//   }
//   engine::Runtime::SendApplicationQuit();
//   front.Close();
//
// PollEvents feeds engine::Input and sends application pause on minimise / restore; it returns
// false when the window is closed (the caller sends the quit).
class GlFrontend final {
public:
    GlFrontend() = default;
    ~GlFrontend();
    GlFrontend(const GlFrontend&) = delete;
    GlFrontend& operator=(const GlFrontend&) = delete;

    // width/height 0: portrait 9:19.5 fitted to the desktop. Also installs SDL audio (falling
    // back to silence) when `withAudio`. False, with a log line, when no window or GL context
    // can be had; nothing is left open then.
    bool Open(int width = 0, int height = 0, const char* title = "Volley", bool withAudio = true,
              bool hidden = false);
    bool PollEvents();
    void Render();
    bool SaveScreenshot(const std::string& path);
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);  // bottom row first
    void Swap();
    float WaitNextFrame() { return pacer.Wait(); }
    void Close();
    bool isOpen() const { return win.isOpen(); }

    Window& window() { return win; }
    SceneRenderer& renderer() { return scene; }

private:
    Window win;
    SceneRenderer scene;
    FramePacer pacer;
    bool audioInstalled = false;
};

}  // namespace engine
