/*
 * Owns an SDL2 window and its OpenGL context, turns SDL events into engine input and pause calls,
 * and reads rendered frames back. Open acquires the video subsystem, the window and the context in
 * that order, then loads the GL functions; a failure from window creation onwards goes through
 * Close, which releases in reverse whatever was acquired. Screen::width and Screen::height are the
 * shared state: UpdateScreenSize writes them in drawable pixels and PollEvents scales pointer
 * positions by them, so game code sees pixels with the origin at the bottom left.
 */
#include "engine/render/gl/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/gl/GlApi.h"

namespace engine {

using namespace gl;

namespace {

bool HasDisplay() {
    // With nothing set SDL tries Wayland first and prints a confusing error: say it plainly.
    return std::getenv("SDL_VIDEODRIVER") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// Writes `out` only when it returns true. PollEvents passes an uninitialised KeyCode and relies on
// the result before reading it.
bool MapKey(SDL_Keycode key, KeyCode& out) {
    switch (key) {
        case SDLK_c:
            out = KeyCode::C;
            return true;
        case SDLK_r:
            out = KeyCode::R;
            return true;
        case SDLK_n:
            out = KeyCode::N;
            return true;
        case SDLK_p:
            out = KeyCode::P;
            return true;
        case SDLK_SPACE:
            out = KeyCode::Space;
            return true;
        case SDLK_ESCAPE:
            out = KeyCode::Escape;
            return true;
        case SDLK_RETURN:
            out = KeyCode::Return;
            return true;
        case SDLK_F1:
            out = KeyCode::F1;
            return true;
        case SDLK_F2:
            out = KeyCode::F2;
            return true;
        case SDLK_F3:
            out = KeyCode::F3;
            return true;
        case SDLK_F12:
            out = KeyCode::F12;
            return true;
        default:
            return false;
    }
}

}  // namespace

// Close nulls what it frees, so destroying a window that was closed by hand or failed to open
// releases nothing twice.
Window::~Window() {
    Close();
}

bool Window::Open(int width, int height, const char* title, bool hidden) {
    // An open window is kept as it is: the new size, title and hidden flag are ignored.
    if (window) return true;
    if (!HasDisplay()) {
        Log::Error("Window: no display (DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are unset)");
        return false;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::Error(std::string("Window: no video: ") + SDL_GetError());
            return false;
        }
        // Set only when this call started video. If the subsystem was already running, Close
        // leaves it to whoever started it.
        ownsVideo = true;
    }
    const char* wantES = std::getenv("VOLLEY_GLES");
    const bool es = wantES && std::string(wantES) == "1";
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);

    // One missing dimension replaces both. With the 1280 x 800 fallback the height is 800 * 0.92 =
    // 736 and the width 736 * 9 / 19.5 = 339 after truncation.
    if (width <= 0 || height <= 0) {
        // Portrait phone shape, as tall as the desktop comfortably allows.
        SDL_Rect usable{0, 0, 1280, 800};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) usable = {0, 0, 1280, 800};
        height = static_cast<int>(static_cast<float>(usable.h) * 0.92f);
        width = static_cast<int>(static_cast<float>(height) * 9.0f / 19.5f);
        // On a narrow desktop the width becomes the limit and the height follows from it. Usable
        // bounds of 300 x 1000 first give 424 x 920, then 300 x 650.
        if (width > usable.w) {
            width = usable.w;
            height = static_cast<int>(static_cast<float>(width) * 19.5f / 9.0f);
        }
        // The minimums keep the same shape (390 * 9 / 19.5 = 180). They come after the fit, so on
        // a very small desktop the window may be larger than the usable area.
        width = std::max(width, 180);
        height = std::max(height, 390);
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (hidden) flags |= SDL_WINDOW_HIDDEN;
    window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        Log::Error(std::string("Window: cannot create the window: ") + SDL_GetError());
        Close();
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        Log::Error(std::string("Window: no OpenGL context: ") + SDL_GetError());
        Close();
        return false;
    }
    // The context has to be current before Load, since the function addresses SDL returns can
    // depend on it and the glGetString calls below need it.
    SDL_GL_MakeCurrent(window, context);
    SetES(es);
    if (!Load(+[](const char* name) { return SDL_GL_GetProcAddress(name); })) {
        Close();
        return false;
    }
    // Pacing is done by the frame loop; vsync on top keeps real displays from tearing.
    if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    // Must come before the log line, which prints the size from Screen.
    UpdateScreenSize();
    // Reached only when every step succeeded, so a failed Open leaves the flag as it was.
    Application::isHeadless = false;
    Log::Info(std::string("Window: ") + std::to_string(Screen::width) + "x" + std::to_string(Screen::height) +
              " pixels, " + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

// Works on a half-opened window too, because each resource is tested on its own. The context goes
// before the window it was created for, and video last.
void Window::Close() {
    if (context) SDL_GL_DeleteContext(context);
    context = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    ownsVideo = false;
}

// Pixels rather than window points; the two differ on high-DPI displays. Gives 0 when no window is
// open.
int Window::drawableWidth() const {
    int w = 0, h = 0;
    if (window) SDL_GL_GetDrawableSize(window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    if (window) SDL_GL_GetDrawableSize(window, &w, &h);
    return h;
}

void Window::UpdateScreenSize() {
    const int w = drawableWidth(), h = drawableHeight();
    // A minimised window reports 0 x 0; keep the last real size for the game's layout.
    if (w > 0 && h > 0) {
        Screen::width = w;
        Screen::height = h;
    }
}

// Empties the whole queue even after a close request. The result covers this call alone, as
// keepOpen starts at true each time, so the caller must act on false when it gets it.
bool Window::PollEvents() {
    bool keepOpen = true;
    SDL_Event e;
    int winW = 1, winH = 1;
    if (window) SDL_GetWindowSize(window, &winW, &winH);
    // Pixels per window point. A 400 x 300 point window with an 800 x 600 drawable gives 2 for
    // both, so a click at (100, 50) becomes (200, 500). The max keeps a zero window size from
    // dividing by zero.
    const float sx = static_cast<float>(Screen::width) / static_cast<float>(std::max(winW, 1));
    const float sy = static_cast<float>(Screen::height) / static_cast<float>(std::max(winH, 1));
    // Window points to drawable pixels, origin at the bottom left.
    auto fromMouse = [&](int x, int y) {
        return Vector2(static_cast<float>(x) * sx,
                       static_cast<float>(Screen::height) - static_cast<float>(y) * sy);
    };
    // SDL reports touches as fractions of the window from the top left, so they scale by the pixel
    // size directly: (0.25, 0.25) on 800 x 600 becomes (200, 450).
    auto fromFinger = [&](float x, float y) {
        return Vector2(x * static_cast<float>(Screen::width),
                       (1.0f - y) * static_cast<float>(Screen::height));
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                keepOpen = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) keepOpen = false;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    UpdateScreenSize();
                // The flag makes each minimise send one pause, however many such events arrive.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !isMinimized) {
                    isMinimized = true;
                    Runtime::SendApplicationPause(true);
                }
                // Either event may end a minimise. Without the isMinimized test, the window's
                // first appearance would send a resume with no pause before it.
                if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                    isMinimized) {
                    isMinimized = false;
                    // Refreshed before the resume call so that its listeners already see the
                    // current size.
                    UpdateScreenSize();
                    Runtime::SendApplicationPause(false);
                }
                break;
            // Touches also arrive as synthetic mouse events; those are skipped so a tap counts once.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    Input::PointerDown(fromMouse(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    Input::PointerUp(fromMouse(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Input::PointerMove(fromMouse(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
                Input::PointerDown(fromFinger(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                Input::PointerUp(fromFinger(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                Input::PointerMove(fromFinger(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_TEXTINPUT:
                Input::TextEvent(e.text.text);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Editing keys reach text fields as characters, repeats included.
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE) Input::TextEvent("\b");
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_RETURN) Input::TextEvent("\n");
                KeyCode k;
                // Held keys repeat as text above but not here, so game keys get one press and one
                // release. Return takes both routes: "\n" for text fields and KeyCode::Return for
                // the game.
                if (e.key.repeat == 0 && MapKey(e.key.keysym.sym, k))
                    Input::KeyEvent(k, e.type == SDL_KEYDOWN);
                break;
            }
            default:
                break;
        }
    }
    return keepOpen;
}

void Window::Swap() {
    if (window) SDL_GL_SwapWindow(window);
}

// Sets width and height even when it returns false for an empty drawable; without a window all
// outputs stay untouched. Needs this window's context to be current.
bool Window::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!window) return false;
    width = drawableWidth();
    height = drawableHeight();
    if (width <= 0 || height <= 0) return false;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Reads from the window's own framebuffer whatever was bound before, and leaves it bound
    // afterwards. Code that draws to an offscreen target next must bind that again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

// ReadPixels supplies the rows bottom first and WritePng turns them over, so the buffer passes
// between them unchanged. A failure in either step is logged.
bool Window::SaveScreenshot(const std::string& path) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        Log::Error("Window: cannot read the picture for " + path);
        return false;
    }
    return WritePng(path, rgba, w, h);
}

}  // namespace engine
