#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

// A sprite of the UI atlas (a plain rectangle without one) in one of four ways: Simple
// stretches it over the rect; Sliced keeps the sprite's border at its size (divided by
// pixelsPerUnitMultiplier) and stretches the middle, for rounded panels of any size; Filled
// shows a part of it by fillAmount (0..1) with fillMethod and fillOrigin (bars, timers,
// radial charges; a Horizontal or Vertical fill of a sprite with a border cuts its sliced pieces,
// so a rounded bar keeps its rounded ends); Tiled is drawn as Simple.
//
// fillOrigin by method: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 the
// corner 0 lower left, 1 upper left, 2 upper right, 3 lower right; Radial180 the edge 0 bottom,
// 1 left, 2 top, 3 right; Radial360 the start 0 bottom, 1 right, 2 top, 3 left.
class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    const Sprite* sprite = nullptr;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;  // Simple and Filled: fit the sprite's shape inside the rect
    float pixelsPerUnitMultiplier = 1;

    // Sets the sprite and, for a sprite with a border, the Sliced type.
    void SetSprite(const Sprite* s);
    void SetNativeSize();  // the rect takes the sprite's pixel size

    void Populate(UIMesh& mesh, const Affine& toScreen, const Rect& r, float groupAlpha) override;
};

}  // namespace engine
