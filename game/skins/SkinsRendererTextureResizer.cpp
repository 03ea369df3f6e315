#include "game/skins/SkinsRendererTextureResizer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

void SkinsRendererTextureResizer::StartObject() {
    if (!previewRect || !camera) return;
    // In screen pixels, so the picture is drawn one texel to a pixel; from the rect, as the
    // window may still be scaled to nothing.
    float scale = 1;
    for (engine::Transform* t = &previewRect->transform(); t; t = t->parent())
        if (const auto* canvas = t->gameObject().GetComponent<engine::Canvas>()) scale = canvas->scaleFactor();
    const engine::Rect r = previewRect->rect();
    const int w = std::max(1, static_cast<int>(std::round(std::fabs(r.width) * scale)));
    const int h = std::max(1, static_cast<int>(std::round(std::fabs(r.height) * scale)));
    target = std::make_unique<engine::RenderTexture>(w, h, 24);
    camera->targetTexture = target.get();
    if (image) image->texture = target.get();
}
