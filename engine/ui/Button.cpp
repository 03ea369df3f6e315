/*
 * Turns pointer events into a held state, a tint, a squash animation and the onClick event.
 * Pointer down and up change `held` and start the animation, while LateUpdate derives the tint
 * from the current state, so changes to the flags or to a group above show without a notification.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

Graphic* Button::Target() const { return targetGraphic.get(); }

// The walk starts at the button's own object, so a CanvasGroup there counts too. Disabled groups
// are passed over.
bool Button::IsInteractable() const {
    if (!interactable) return false;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable)
            return false;
    return true;
}

void Button::LateUpdate() {
    Graphic* g = Target();
    if (!g) return;
    const Color want = !IsInteractable() ? disabledColor : held ? pressedColor : normalColor;
    if (!(g->tint() == want)) g->SetTint(want);
}

void Button::OnDisable() {
    // A button hidden mid-press comes back at rest.
    held = false;
    // The tween goes first, or it could write over the restored scale.
    if (squash) squash->Kill();
    if (!atRest) transform().SetLocalScale(restScale);
    atRest = true;
    if (Graphic* g = Target()) g->SetTint(normalColor);
}

void Button::Click() { onClick.Run(); }

void Button::Squash(bool down) {
    if (!pressAnimation) return;
    if (squash && squash->IsActive()) squash->Kill();
    // At rest the scale is whatever content gave it; mid-animation the one taken before stands.
    if (down && atRest) restScale = transform().localScale();
    // Stays false until the spring back completes, so a second press during it does not take a
    // half-squashed scale for the rest scale.
    atRest = false;
    if (down) {
        const Vector3 to{restScale.x * pressedScale.x, restScale.y * pressedScale.y, restScale.z};
        squash = Tweens::DOScale(transform(), to, 0.07f);
        squash->SetEase(Ease::OutQuad).SetUpdate(true).SetLink(gameObject());
    } else {
        squash = Tweens::DOScale(transform(), restScale, 0.22f);
        squash->SetEase(Ease::OutBack).SetUpdate(true).SetLink(gameObject()).OnComplete([this] { atRest = true; });
    }
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    held = true;
    Squash(true);
    LateUpdate();
}

void Button::OnPointerUp(const PointerEventData&) {
    // Tests `held` and not IsInteractable, so a button switched off during a press still springs
    // back.
    if (!held) return;
    held = false;
    Squash(false);
    LateUpdate();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) Click();
}

}  // namespace engine
