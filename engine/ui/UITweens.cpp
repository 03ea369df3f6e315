/*
 * Builds tweens that move, resize, fill, recolour and fade UI elements. Each function keeps a
 * pointer to its component, gives To a getter and a setter over one value, and passes the result
 * through Bound, which sets the target and the link before the caller gets the tween back.
 */
#include "engine/ui/UITweens.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::Tweens {

namespace {
// The tween dies with the element's object, so the raw pointers in its getters stay valid.
TweenRef Bound(TweenRef t, Component& c) {
    t->SetTarget(&c).SetLink(c.gameObject());
    return t;
}
}  // namespace

TweenRef DOAnchorPos(RectTransform& rt, Vector2 to, float duration) {
    RectTransform* r = &rt;
    return Bound(To([r] { return r->anchoredPosition; }, [r](Vector2 v) { r->anchoredPosition = v; }, to, duration), rt);
}

TweenRef DOAnchorPosX(RectTransform& rt, float to, float duration) {
    RectTransform* r = &rt;
    // Writes x alone, so a DOAnchorPosY tween can run on the same element at the same time.
    return Bound(To([r] { return r->anchoredPosition.x; }, [r](float v) { r->anchoredPosition.x = v; }, to, duration), rt);
}

TweenRef DOAnchorPosY(RectTransform& rt, float to, float duration) {
    RectTransform* r = &rt;
    return Bound(To([r] { return r->anchoredPosition.y; }, [r](float v) { r->anchoredPosition.y = v; }, to, duration), rt);
}

TweenRef DOSizeDelta(RectTransform& rt, Vector2 to, float duration) {
    RectTransform* r = &rt;
    return Bound(To([r] { return r->sizeDelta; }, [r](Vector2 v) { r->sizeDelta = v; }, to, duration), rt);
}

TweenRef DOFillAmount(Image& image, float to, float duration) {
    Image* i = &image;
    // The setter clamps, so an ease that overshoots to 1.1 still writes 1.
    return Bound(To([i] { return i->fillAmount; }, [i](float v) { i->fillAmount = Mathf::Clamp01(v); }, to, duration),
                 image);
}

TweenRef DOColor(Graphic& graphic, Color to, float duration) {
    Graphic* g = &graphic;
    return Bound(To([g] { return g->color; }, [g](Color v) { g->color = v; }, to, duration), graphic);
}

TweenRef DOFade(Graphic& graphic, float alpha, float duration) {
    Graphic* g = &graphic;
    return Bound(To([g] { return g->color.a; }, [g](float v) { g->color.a = v; }, alpha, duration), graphic);
}

TweenRef DOFade(CanvasGroup& group, float alpha, float duration) {
    CanvasGroup* g = &group;
    // UITree multiplies a group's alpha into everything below it: at 0.5 here, a graphic with its
    // own alpha of 0.8 counts as 0.4.
    return Bound(To([g] { return g->alpha; }, [g](float v) { g->alpha = v; }, alpha, duration), group);
}

}  // namespace engine::Tweens
