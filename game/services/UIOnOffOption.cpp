/*
 * Start paints the icon from the stored flag, and ChangeVibro flips that flag, fades the icon to
 * match and saves at once. The flag means off, so true selects offSprite and alpha 0.8.
 */
#include "game/services/UIOnOffOption.h"

#include "engine/core/Log.h"
#include "engine/ui/UITweens.h"
#include "game/flow/GameManager.h"
#include "game/save/AbstractSavesDataObject.h"

namespace {
AbstractSavesDataObject* Saves() { return GameManager::GameData ? GameManager::GameData->main.saves : nullptr; }
constexpr float kOffAlpha = 0.8f;
}  // namespace

void UIOnOffOption::Start() {
    AbstractSavesDataObject* saves = Saves();
    const bool off = saves && saves->GetPref(pref).AsBool();
    if (!icon) return;
    if (!off) {
        icon->sprite = onSprite;
        return;
    }
    icon->sprite = offSprite;
    icon->color = {1, 1, 1, kOffAlpha};
}

void UIOnOffOption::ChangeVibro() {
    AbstractSavesDataObject* saves = Saves();
    // Without a store nothing flips: the icon stays as it is, so it never shows a state that could
    // not be kept.
    if (!saves) {
        engine::Log::Warning("UIOnOffOption: no save store, the option is not kept");
        return;
    }
    const bool wasOff = saves->GetPref(pref).AsBool();
    if (icon) {
        icon->sprite = wasOff ? onSprite : offSprite;
        engine::Tweens::DOFade(*icon, wasOff ? 1.0f : kOffAlpha, 0.2f);
    }
    saves->SetPref(pref, PrefValue(!wasOff));
    saves->Save();
}
