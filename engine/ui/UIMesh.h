#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class RenderTexture;

// One corner of a UI triangle in screen pixels. `mode` 0 samples the atlas colour; above 0 the
// atlas alpha is a distance field cut at `mode` (0.5 the glyph's edge, lower grows it for
// outlines and shadows).
struct UIVertex {
    float x = 0, y = 0, u = 0, v = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float mode = 0;
};

// A run of triangles from one texture: the UI atlas (texture null) or a render texture.
struct UIBatch {
    const RenderTexture* texture = nullptr;
    int first = 0;
    int count = 0;
};

// What the canvases put on screen this frame, in draw order. Kept between frames so a warm
// frame allocates nothing.
class UIMesh final {
public:
    std::vector<UIVertex> vertices;
    std::vector<UIBatch> batches;

    void Clear() {
        vertices.clear();
        batches.clear();
    }
    void SetTexture(const RenderTexture* texture) {
        if (!batches.empty() && batches.back().texture == texture) return;
        if (!batches.empty() && batches.back().count == 0) {
            batches.back().texture = texture;
            return;
        }
        batches.push_back({texture, static_cast<int>(vertices.size()), 0});
    }
    // Corners counter-clockwise from the lower left; uv likewise.
    void Quad(const Vector2 p[4], const Vector2 uv[4], Color c, float mode = 0) {
        static constexpr int order[6] = {0, 1, 2, 0, 2, 3};
        if (batches.empty()) SetTexture(nullptr);
        const uint8_t r = Byte(c.r), g = Byte(c.g), b = Byte(c.b), a = Byte(c.a);
        for (int i : order) vertices.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, r, g, b, a, mode});
        batches.back().count += 6;
    }
    void Triangle(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 t0, Vector2 t1, Vector2 t2, Color c) {
        if (batches.empty()) SetTexture(nullptr);
        const uint8_t r = Byte(c.r), g = Byte(c.g), b = Byte(c.b), a = Byte(c.a);
        vertices.push_back({p0.x, p0.y, t0.x, t0.y, r, g, b, a, 0});
        vertices.push_back({p1.x, p1.y, t1.x, t1.y, r, g, b, a, 0});
        vertices.push_back({p2.x, p2.y, t2.x, t2.y, r, g, b, a, 0});
        batches.back().count += 3;
    }
    int drawCalls() const {
        int n = 0;
        for (const UIBatch& b : batches) n += b.count > 0 ? 1 : 0;
        return n;
    }

    static uint8_t Byte(float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }
};

}  // namespace engine
