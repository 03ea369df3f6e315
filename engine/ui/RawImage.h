#pragma once
#include "engine/ui/Graphic.h"

namespace engine {

class RenderTexture;

// A picture a camera drew (a render texture) over the rect, `uvRect` of it (x, y, w, h in
// 0..1). Without a texture, or before the texture was drawn once, nothing shows.
class RawImage final : public Graphic {
public:
    const RenderTexture* texture = nullptr;
    Rect uvRect{0, 0, 1, 1};

    void Populate(UIMesh& mesh, const Affine& toScreen, const Rect& r, float groupAlpha) override;
};

}  // namespace engine
