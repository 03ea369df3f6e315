/*
 * Turns haptic requests into controller rumble. The callback from Make() asks Pad() for a
 * controller on each request, and Pad() starts the SDL subsystem and opens a device when needed.
 * The open handle is kept between requests and shared with Close().
 */
#include "engine/platform/sdl/SdlRumble.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
SDL_GameController* pad = nullptr;
bool subsystemUp = false;

SDL_GameController* Pad() {
    if (pad && SDL_GameControllerGetAttached(pad)) return pad;
    // An unplugged controller leaves a stale handle, which is closed before the search for another
    // begins.
    if (pad) {
        SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    if (!subsystemUp) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
        subsystemUp = true;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        pad = SDL_GameControllerOpen(i);
        if (pad) {
            const char* name = SDL_GameControllerName(pad);
            Log::Info(std::string("Haptics: rumbling ") + (name ? name : "a game controller"));
            break;
        }
    }
    return pad;
}
}  // namespace

DesktopHaptics::Rumble SdlRumble::Make() {
    return [](float strength, int milliseconds) {
        SDL_GameController* p = Pad();
        if (!p) return;
        // Clamped before the cast, since a float outside the Uint16 range has no defined
        // conversion; 0.5 gives 32767.
        const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
        // Only the high-frequency motor: a short light buzz, not a thump.
        SDL_GameControllerRumble(p, 0, level, static_cast<Uint32>(std::max(milliseconds, 0)));
    };
}

// The handle goes before its subsystem. Both are reset, so a later rumble would start afresh.
void SdlRumble::Close() {
    if (pad) SDL_GameControllerClose(pad);
    pad = nullptr;
    if (subsystemUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    subsystemUp = false;
}

}  // namespace engine
