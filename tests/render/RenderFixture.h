/*
 * Opens one GL window for the test program and gives each render test an empty world to draw in. A
 * test builds its scene with the Make helpers, calls Frame to draw and read it back, then probes
 * the returned picture, usually where a camera projects a world point. The window is kept from
 * test to test, while the runtime and the render settings are reset before and after each one.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlFrontend.h"

// One window for the whole test program: opening GL contexts is slow on a software renderer.
inline engine::GlFrontend* SharedFront() {
    // The lambda runs on the first call alone and its result is kept, a null one too, so a window
    // that failed to open is not tried again.
    static engine::GlFrontend* front = [] {
        auto* f = new engine::GlFrontend;
        if (!f->Open(360, 780, "Volley render tests", false)) {
            delete f;
            return static_cast<engine::GlFrontend*>(nullptr);
        }
        return f;
    }();
    return front;
}

inline bool HasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
}

// A read-back picture with probes in 0..1 colour.
struct Picture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;

    engine::Color At(int x, int y) const {
        // A probe off the picture reads the nearest edge pixel: x = -3 gives column 0. The picture
        // needs at least one pixel, or the upper bound would fall below the lower.
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        // Rows are packed at four bytes a pixel: in a picture 360 wide, pixel (2, 1) starts at
        // byte (360 + 2) * 4 = 1448.
        const uint8_t* p =
            &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    engine::Color At(const engine::Vector3& screen) const {
        return At(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
};

// Each channel must be within the tolerance by itself; alpha is not compared.
inline bool Near(const engine::Color& a, const engine::Color& b, float tolerance = 3.0f / 255.0f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

// Channels are 0 red, 1 green, 2 blue. The lead must exceed 0.2 over both others: (0.5, 0.25, 0.2)
// is red, (0.5, 0.35, 0.1) is not.
inline ::testing::AssertionResult Dominant(const engine::Color& c, int channel) {
    const float v[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
        if (i != channel && !(v[channel] > v[i] + 0.2f))
            return ::testing::AssertionFailure() << "colour (" << c.r << ", " << c.g << ", " << c.b
                                                 << ") is not mostly channel " << channel;
    return ::testing::AssertionSuccess();
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        front = SharedFront();
        if (!front) {
            if (HasDisplay()) FAIL() << "a display is set but no GL window opens";
            GTEST_SKIP() << "no display: run under xvfb-run or with SDL_VIDEODRIVER=offscreen";
        }
        engine::Runtime::Reset();
        engine::RenderSettings::Reset();
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::RenderSettings::Reset();
    }

    // Draws a frame to the window's back buffer and reads it.
    Picture Frame() {
        front->Render();
        Picture p;
        // Read before Swap, since a back buffer's content is undefined after it.
        EXPECT_TRUE(front->ReadPixels(p.rgba, p.width, p.height));
        front->Swap();
        return p;
    }

    engine::Camera& MakeCamera(const engine::Vector3& pos, const engine::Vector3& lookAt,
                               engine::Color background, bool main = true) {
        engine::GameObject& o = engine::Runtime::CreateObject("Camera");
        if (main) o.tag = "MainCamera";
        // The position comes first, because the direction to lookAt depends on it.
        o.transform().SetPosition(pos);
        o.transform().LookAt(lookAt);
        auto& cam = o.AddComponent<engine::Camera>();
        cam.backgroundColor = background;
        return cam;
    }

    engine::MeshRenderer& MakePrimitive(const char* name, engine::PrimitiveType type,
                                        const engine::Vector3& pos, engine::Color color,
                                        const engine::Vector3& scale = {1, 1, 1}) {
        engine::GameObject& o = engine::Runtime::CreateObject(name);
        o.transform().SetPosition(pos);
        o.transform().SetLocalScale(scale);
        return o.AddComponent<engine::MeshRenderer>(type, engine::Material::Create(name, color));
    }

    engine::Light& MakeSun(const engine::Vector3& euler) {
        engine::GameObject& o = engine::Runtime::CreateObject("Sun");
        o.transform().SetEulerAngles(euler);
        return o.AddComponent<engine::Light>();
    }

    engine::GlFrontend* front = nullptr;
};
