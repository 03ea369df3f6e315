#pragma once
#include "engine/core/Math.h"

namespace engine {

// A picture in the UI atlas. `border` (left, bottom, right, top, in atlas pixels) marks the
// edges a sliced image keeps at their size while the middle stretches (rounded panels).
// A tintable sprite is drawn white so an Image's or a text's colour paints it.
struct Sprite {
    const char* name = "";
    int x = 0, y = 0, width = 0, height = 0;  // atlas pixels, y up
    Vector4 border{0, 0, 0, 0};
    bool tintable = true;
    bool roundEnds = false;  // sliced: the borders span half the shorter side, so the ends stay round

    Vector2 uv0() const;  // lower left
    Vector2 uv1() const;  // upper right
    Vector2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
};

}  // namespace engine
