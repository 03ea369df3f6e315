/*
 * Shows whose turn it is for a short time whenever the turn changes. UpdateObject works as a small
 * state machine: `known` and `last` detect the change, and `age` is the banner's clock, -1 while
 * idle. While the clock runs, size, position and colour are computed from it anew, and leaving the
 * battle resets the state so that the next one announces its first turn.
 */
#include "game/battle/TurnBanner.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/TextLabel.h"
#include "game/flow/GameManager.h"
#include "game/localization/LocalizationManager.h"

namespace {
constexpr engine::Color kPlayerTurn{0.45f, 0.78f, 1.0f, 1};
constexpr engine::Color kEnemyTurn{1.0f, 0.5f, 0.42f, 1};
constexpr float kPopIn = 0.25f, kFadeOut = 0.35f;
}  // namespace

void TurnBanner::Awake() {
    RegisterUpdate();
    if (label) label->gameObject().SetActive(false);
}

bool TurnBanner::showing() const {
    return age >= 0 && label && label->gameObject().activeSelf();
}

void TurnBanner::UpdateObject() {
    if (!label) return;
    LevelManager* level = GameManager::CurrentLevel.get();
    const bool battle = level && level->gameStage == LevelManager::GameStage::Game &&
                        GameManager::GameStage == GameStage::Game;
    if (!battle) {
        // A level that ends takes the banner with it: it never sits over a window.
        known = false;
        age = -1;
        // Makes the next battle's first banner look its words up again.
        textLang = -1;
        if (label->gameObject().activeSelf()) label->gameObject().SetActive(false);
        return;
    }
    if (!known || level->turn != last) {
        known = true;
        last = level->turn;
        age = 0;
        if (textLang != LocalizationManager::currentLang) {
            textLang = LocalizationManager::currentLang;
            playerText = LocalizationManager::Word("your_turn").value_or("Your turn");
            enemyText = LocalizationManager::Word("enemy_turn").value_or("Enemy turn");
        }
        label->text.assign(last == LevelManager::Turn::Player ? playerText : enemyText);
        label->gameObject().SetActive(true);
    }
    if (age < 0) return;
    age += engine::Time::deltaTime();
    const float total = kPopIn + holdTime + kFadeOut;
    if (age >= total) {
        age = -1;
        label->gameObject().SetActive(false);
        return;
    }
    // Slides down from above while it grows past its size, then settles and fades.
    const float in = engine::Mathf::Clamp01(age / kPopIn);
    const float overshoot = 1.0f + 0.25f * std::sin(in * engine::Mathf::PI);
    // Size runs from 0.6 of fontSize through 1.0 halfway to about 1.06 at three quarters and back
    // to 1.0, as the sine is zero at both ends.
    label->fontSize = fontSize * (0.6f + 0.4f * in) * overshoot;
    const float h = static_cast<float>(engine::Screen::height), w = static_cast<float>(engine::Screen::width);
    // On a screen 1000 high the label goes from 840 to 800 during the pop-in.
    label->screenPosition = {w * 0.5f, h * (0.80f + 0.04f * (1 - in))};
    engine::Color c = last == LevelManager::Turn::Player ? kPlayerTurn : kEnemyTurn;
    // With a holdTime of 1 the fade starts at 1.25 s; at 1.425 s the alpha is 1 - 0.175 / 0.35 =
    // 0.5.
    if (age > kPopIn + holdTime) c.a = 1.0f - (age - kPopIn - holdTime) / kFadeOut;
    label->color = c;
}
