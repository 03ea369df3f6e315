/*
 * Tracks the first weapon not yet past its opening level and shows how near it is. StartObject
 * reads the completed levels, picks that weapon and sets the bar one level back; Enable opens the
 * panel, after which UpdateObject lets the bar grow to the real progress. TurnCheck separately
 * governs the first weapon's button on each change of turn. Both level and current stay at -1
 * until StartObject sets them, and the later steps test for that.
 */
#include "game/merge/UIWeaponEnabler.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/battle/BombAdder.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/save/AbstractSavesDataObject.h"

namespace {

AbstractSavesDataObject* Saves() {
    GameDataObject* config = GameManager::GameData;
    return config ? config->main.saves : nullptr;
}

// 3 of 4 gives 0.75. A target of zero or less counts as reached, which also avoids the division.
float Ratio(int a, int b) { return b > 0 ? std::clamp(static_cast<float>(a) / static_cast<float>(b), 0.0f, 1.0f) : 1.0f; }

}  // namespace

void UIWeaponEnabler::Awake() { RegisterUpdate(); }

float UIWeaponEnabler::Progress() const {
    // With no weapon selected there is nothing left to fill, so progress is full.
    if (current < 0 || current >= static_cast<int>(enabler.size())) return 1;
    return Ratio(level, enabler[static_cast<size_t>(current)].openLevel);
}

void UIWeaponEnabler::StartObject() {
    if (holder) holder->SetActive(false);
    if (luchi) luchi->SetActive(false);
    AbstractSavesDataObject* s = Saves();
    level = s ? s->GetPref(Prefs::CompletedLevels).AsInt() : 0;
    for (size_t i = 0; i < enabler.size(); ++i) {
        WeaponEnabler& w = enabler[i];
        // A weapon is unlocked only past its opening level. With 5 levels completed and opening
        // levels 3, 5 and 8, the first is active and the second becomes current, since 5 < 5
        // fails; the loop stops there and leaves the third untouched.
        if (w.openLevel < level) {
            if (w.button) w.button->SetActive(true);
            continue;
        }
        for (engine::Image* img : {back.get(), forward.get()})
            if (img) img->SetSprite(w.sprite);
        // Starts from the level before, so the bar has something to grow: at 5 completed of 5 it
        // begins at 0.8 and heads for 1. With no level completed the negative ratio is clamped to
        // 0.
        if (forward) forward->fillAmount = Ratio(level - 1, w.openLevel);
        if (w.button) w.button->SetActive(false);
        current = static_cast<int>(i);
        break;
    }
    if (LevelManager* lvl = GameManager::CurrentLevel.get()) {
        lvl->OnChangeTurn.Add(engine::Bind(this, &UIWeaponEnabler::TurnCheck));
        // Run at once as well as on each turn, so it overrides what the loop chose for the first
        // button.
        TurnCheck();
    }
}

void UIWeaponEnabler::TurnCheck() {
    if (enabler.empty() || !enabler[0].button) return;
    const LevelManager* lvl = GameManager::CurrentLevel.get();
    const bool locked = enabler[0].openLevel >= level;
    // Even an unlocked first weapon stays hidden while the enemy has had no turn and the bomb time
    // is still 0.
    const bool unused = lvl && lvl->enemyTurns == 0 && BombAdder::Instance && BombAdder::Instance->GetTime() == 0;
    enabler[0].button->SetActive(!(locked || unused));
}

void UIWeaponEnabler::Enable() {
    if (!animation) {
        engine::Log::Warning("UIWeaponEnabler: no animation player; the panel is not animated");
    }
    // With no weapon to advance only the second clip plays; holder stays hidden, so the bar does
    // not run either.
    if (level == -1 || current == -1) {
        const Clip& c = animationClips[1];
        if (animation) {
            // The clip is added on first use only.
            if (!animation->HasClip(c.name)) animation->AddClip(c.name, c.length);
            animation->clip = c.name;
            animation->Play();
        }
        engine::Log::Info(std::string("OpenPanel2 is Played ") +
                          (animation && animation->IsPlaying("OpenPanel2") ? "True" : "False"));
        return;
    }
    // Shrunk to nothing first, so the panel grows to full size over one second.
    transform().SetLocalScale(engine::Vector3(0));
    if (holder) holder->SetActive(true);
    if (luchi) luchi->SetActive(true);
    engine::Tweens::DOScale(transform(), 1.0f, 1.0f)->SetLink(gameObject());
    const Clip& c = animationClips[0];
    if (animation) {
        if (!animation->HasClip(c.name)) animation->AddClip(c.name, c.length);
        animation->clip = c.name;
        animation->Play();
    }
    engine::Log::Info(std::string("OpenPanel is Played ") + (animation && animation->IsPlaying("OpenPanel") ? "True" : "False"));
}

void UIWeaponEnabler::UpdateObject() {
    if (!isActiveAndEnabled() || !holder || !holder->activeSelf()) return;
    // The delay counts unscaled time and passes even when the game is slowed, while the bar itself
    // moves with scaled time.
    time += engine::Time::unscaledDeltaTime();
    if (time < delay || !forward) return;
    // Each frame closes a share of the remaining gap: at 0.02 s that is 4 percent, so 0.8 heading
    // for 1 becomes 0.808. The bar slows as it nears the goal.
    forward->fillAmount =
        engine::Mathf::Lerp(forward->fillAmount, Progress(), 2 * engine::Time::deltaTime());
}

void UIWeaponEnabler::EnableChangeLevel() {
    // Comparing with exactly 1 works because equal whole numbers divide to 1 and larger ratios are
    // clamped to it.
    if (level == -1 || current == -1 || Progress() != 1) return;
    if (AbstractSavesDataObject* s = Saves())
        s->SetPref(Prefs::TutorialLevelName,
                   PrefValue(std::string(GameDataObject::TutorTypeName(enabler[static_cast<size_t>(current)].tutorialName))));
}
