#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/CanvasRenderer.h"
#include "engine/render/gl/TextRenderer.h"

namespace engine {

// Draws the scene with OpenGL: every enabled camera on an active object (cameras with a target
// texture first, then the screen cameras in depth order), then the text labels, then the UI
// canvases. It only reads
// the scene: renderers, trails, particles, the first light, RenderSettings and labels.
//
// Look: flat colour per renderer, Lambert light from the sun plus ambient, linear fog by the
// distance along the view axis, a shadow map from the sun covering RenderSettings::
// shadowDistance in front of the camera, camera-facing ribbons for trails and billboards for
// particles. A scene without a light gets a default sun without shadows. The casters that stood
// still are kept in a map of their own, so a frame redraws only the shadows of what moves.
class SceneRenderer final {
public:
    struct Stats {
        int cameras = 0;
        int drawn = 0;          // renderers drawn, summed over cameras
        int culled = 0;         // renderers outside a camera's view
        int shadowCasters = 0;  // renderers drawn into shadow maps
        // Instanced draw calls and the triangles they sent, by pass: the main (lit) pass, the
        // shadow maps, the outlines; trails and particles are one unlit draw of `dynamicTriangles`.
        int drawCalls[3] = {0, 0, 0};
        int triangles[3] = {0, 0, 0};
        int dynamicTriangles = 0;
        int trailPoints = 0;
        int particles = 0;
        int labels = 0;
        int uiDrawCalls = 0;  // the canvases' draw calls
    };

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Needs a current GL context. False with a log line when shaders or buffers fail.
    bool Init();
    void Release();  // while the context is still current
    bool ready() const;

    // One frame into the current default framebuffer of screenWidth x screenHeight pixels
    // (engine::Screen when 0).
    void Render(int screenWidth = 0, int screenHeight = 0);
    // One camera now: into its target texture, else onto the screen. Camera::Render() lands here.
    void RenderCamera(Camera& camera);

    // The pixels of a render texture, rows bottom to top, RGBA; false if it was never drawn.
    bool ReadRenderTexture(const RenderTexture& texture, std::vector<uint8_t>& rgba) const;
    // Where a label's ink goes on screen (tests and hit boxes).
    bool MeasureLabel(const TextLabel& label, TextRenderer::Box& out);
    void Finish() const;  // waits for the GPU (benchmarks)
    const CanvasRenderer& canvas() const;  // what the canvases drew last frame

    const Stats& lastStats() const { return stats; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    Stats stats;
};

}  // namespace engine
