/*
 * Each enable and each IsCanSeeAd call asks the ad gateway afresh; nothing here polls, so the look
 * changes only then.
 */
#include "game/services/UIAdButton.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UITweens.h"
#include "game/services/AnalyticsManager.h"

void UIAdButton::OnEnable() {
    if (!image) image = GetComponent<engine::Image>();
    if (!btn) btn = GetComponent<engine::Button>();
    // Taken only while unset, so enabling the button again while it is grey does not make grey its
    // ready colour.
    if (image && color == engine::Color{0, 0, 0, 0}) color = image->color;
    IsCanSeeAd(false);
}

bool UIAdButton::IsCanSeeAd(bool) {
    if (!btn) return false;
    if (AnalyticsManager::RewardedIsReady()) {
        Tint(color);
        btn->interactable = true;
        return true;
    }
    Tint({0.5f, 0.5f, 0.5f, 1});
    btn->interactable = false;
    return false;
}

void UIAdButton::Tint(engine::Color to) {
    if (!image) return;
    // Stops the previous fade, so two do not pull at the same colour.
    engine::Tweens::Kill(image.get());
    engine::Tweens::DOColor(*image, to, 0.2f);
}
