/*
 * Ties window, scene renderer and audio into one lifetime and paces the frame loop. The renderer
 * starts after the window has opened and is released before it closes, since its GL objects need
 * the window's context.
 */
#include "engine/render/gl/GlFrontend.h"

#include <SDL.h>

#include "engine/audio/Audio.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

// Works in performance counter ticks: at 1000000 ticks a second and 60 fps the period is 16666.
// The first call also waits one period.
float FramePacer::Wait() {
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const int fps = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
    const uint64_t period = freq / static_cast<uint64_t>(fps);
    uint64_t now = SDL_GetPerformanceCounter();
    if (next == 0) next = now + period;
    if (now < next) {
        // Sleep most of the way, then spin the last moment: SDL_Delay is only millisecond exact.
        const uint64_t remaining = next - now;
        const uint64_t ms = remaining * 1000 / freq;
        // With 16.6 ms left, ms is 16, so it sleeps 15 and spins for the rest.
        if (ms > 1) SDL_Delay(static_cast<Uint32>(ms - 1));
        while ((now = SDL_GetPerformanceCounter()) < next) {
        }
    }
    // A long stall (a breakpoint, a dragged window) does not make the loop race to catch up.
    next = now > next + period ? now + period : next + period;
    const float dt =
        last == 0 ? 0.0f : static_cast<float>(static_cast<double>(now - last) / static_cast<double>(freq));
    last = now;
    return dt;
}

GlFrontend::~GlFrontend() {
    Close();
}

bool GlFrontend::Open(int width, int height, const char* title, bool withAudio, bool hidden) {
    if (win.isOpen()) return true;
    if (!win.Open(width, height, title, hidden)) return false;
    // If this fails the window is closed again, so isOpen stays a reliable sign that the renderer
    // is running.
    if (!scene.Init()) {
        Log::Error("GlFrontend: the renderer cannot start on this GL context");
        win.Close();
        Application::isHeadless = true;
        return false;
    }
    // Missing audio does not fail Open; the flag only tells Close whether there is a backend to
    // remove.
    if (withAudio) audioInstalled = SdlAudioBackend::Install();
    pacer.Reset();
    return true;
}

bool GlFrontend::PollEvents() {
    return win.isOpen() && win.PollEvents();
}

void GlFrontend::Render() {
    if (!win.isOpen() || win.minimized()) return;
    scene.Render(win.drawableWidth(), win.drawableHeight());
}

bool GlFrontend::SaveScreenshot(const std::string& path) {
    return win.SaveScreenshot(path);
}

bool GlFrontend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    return win.ReadPixels(rgba, width, height);
}

void GlFrontend::Swap() {
    win.Swap();
}

// Also runs from the destructor, after an explicit Close too; the two checks then skip the audio
// and renderer steps.
void GlFrontend::Close() {
    if (audioInstalled) Audio::SetBackend(nullptr);
    audioInstalled = false;
    if (win.isOpen()) scene.Release();
    win.Close();
    Application::isHeadless = true;
}

}  // namespace engine
