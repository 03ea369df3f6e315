#pragma once
#include <cstdint>
#include <memory>

namespace engine {

// An off-screen picture a camera can draw into. The drawing back end attaches its own
// resources to `native` and publishes the colour texture id for UI images.
class RenderTexture final {
public:
    RenderTexture(int w, int h, int depthBits = 24) : width(w), height(h), depth(depthBits) {}
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width = 0;
    int height = 0;
    int depth = 24;  // bits of the depth buffer; 0 for none

    // Filled by the back end: the colour texture name (0 until drawn once) and its resources,
    // released with this texture.
    unsigned int nativeTextureId = 0;
    std::shared_ptr<void> native;
    // Frames drawn into this texture so far (the back end counts them).
    uint64_t renderCount = 0;
};

}  // namespace engine
