#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class UIMesh;

// Something a canvas draws: an Image, a RawImage or a Text. `color` is the element's own
// colour; a Button's tint multiplies it without changing it. A raycast target catches touches
// (and keeps them from aiming) even when fully transparent; switch it off for decoration.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    void Awake() override;

    RectTransform& rectTransform() const { return *GetComponent<RectTransform>(); }
    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    Color tint() const { return tintColor; }
    void SetTint(Color c) { tintColor = c; }

    // Adds this element's triangles: `toScreen` maps its local rect `r` to pixels, `groupAlpha`
    // is the product of the CanvasGroups above it.
    virtual void Populate(UIMesh& mesh, const Affine& toScreen, const Rect& r, float groupAlpha) = 0;

protected:
    Color FinalColor(float groupAlpha) const;

private:
    Color tintColor = Color::White();
};

}  // namespace engine
