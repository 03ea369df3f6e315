#pragma once
#include "engine/core/Math.h"

namespace engine {

// Scene-wide look: linear fog by distance from the camera, ambient light and shadow range.
class RenderSettings final {
public:
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
    static inline float fogStartDistance = 0;
    static inline float fogEndDistance = 300;
    static inline Color ambientLight{0.35f, 0.37f, 0.42f, 1};
    static inline float shadowDistance = 40;  // metres from the camera that get shadows
    // A sky drawn behind everything: horizon colour below, top colour overhead. Off: the
    // camera's clear colour.
    static inline bool skyGradient = false;
    static inline Color skyTop{0.30f, 0.55f, 0.92f, 1};
    static inline Color skyHorizon{0.78f, 0.90f, 0.98f, 1};
    static inline Color groundAmbient{0.30f, 0.27f, 0.22f, 1};  // light bounced up from the ground
    // The world is drawn into at most this many pixels and stretched to the window; labels and
    // the UI stay sharp at the window's own size. Software GL pays per pixel, a phone-sized
    // window does not need more. 0: always the window's size.
    static inline int maxScenePixels = 560000;

    static void Reset() {
        fog = false;
        fogColor = {0.5f, 0.5f, 0.5f, 1};
        fogStartDistance = 0;
        fogEndDistance = 300;
        ambientLight = {0.35f, 0.37f, 0.42f, 1};
        shadowDistance = 40;
        skyGradient = false;
        skyTop = {0.30f, 0.55f, 0.92f, 1};
        skyHorizon = {0.78f, 0.90f, 0.98f, 1};
        groundAmbient = {0.30f, 0.27f, 0.22f, 1};
        maxScenePixels = 560000;
    }
};

}  // namespace engine
