#pragma once
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class RectTransform;
class Graphic;
class Image;
class CanvasGroup;

// Tweens of UI values, next to the transform ones in engine/tween/Tweens.h (use DOScale and
// DOPunchScale there for UI scale). Each is linked to its element's object and targets the
// component, so Tweens::Kill(&component) stops it.
namespace Tweens {

TweenRef DOAnchorPos(RectTransform& rt, Vector2 to, float duration);
TweenRef DOAnchorPosX(RectTransform& rt, float to, float duration);
TweenRef DOAnchorPosY(RectTransform& rt, float to, float duration);
TweenRef DOSizeDelta(RectTransform& rt, Vector2 to, float duration);
TweenRef DOFillAmount(Image& image, float to, float duration);
TweenRef DOColor(Graphic& graphic, Color to, float duration);
TweenRef DOFade(Graphic& graphic, float alpha, float duration);
TweenRef DOFade(CanvasGroup& group, float alpha, float duration);

}  // namespace Tweens

}  // namespace engine
