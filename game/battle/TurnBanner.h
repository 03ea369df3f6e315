#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "game/flow/InitObject.h"
#include "game/flow/LevelManager.h"

namespace engine {
class TextLabel;
}

// Tells whose turn it is: at each turn change of the battle a banner pops in, holds and fades.
class TurnBanner final : public InitObject {
public:
    engine::Handle<engine::TextLabel> label;
    float holdTime = 1.1f;  // seconds fully shown
    float fontSize = 64;

    void Awake() override;
    void UpdateObject() override;
    bool showing() const;  // the banner is up now

private:
    bool known = false;
    LevelManager::Turn last = LevelManager::Turn::Player;
    float age = -1;
    // Both texts, looked up once a battle (again if the language changes): a turn change copies one
    // into the label's room, so a long word (Cyrillic) takes nothing from the heap at each turn.
    int32_t textLang = -1;
    std::string playerText, enemyText;
};
