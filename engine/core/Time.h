#pragma once

namespace engine {

// Game time. Inside a physics step `deltaTime` is the fixed step, as game code expects.
class Time final {
public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float fixedUnscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int frameCount();
    static float realtimeSinceStartup();  // unscaled seconds since the runtime started
};

}  // namespace engine
