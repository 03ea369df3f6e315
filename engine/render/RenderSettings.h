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

    static void Reset() {
        fog = false;
        fogColor = {0.5f, 0.5f, 0.5f, 1};
        fogStartDistance = 0;
        fogEndDistance = 300;
        ambientLight = {0.35f, 0.37f, 0.42f, 1};
        shadowDistance = 40;
    }
};

}  // namespace engine
