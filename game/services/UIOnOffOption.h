#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/save/Prefs.h"

// A toggle of the options: `pref` is a boolean preference that is true while its feature is
// switched off (sound, vibration); the icon shows the state.
class UIOnOffOption final : public engine::Component {
public:
    const engine::Sprite* onSprite = nullptr;
    const engine::Sprite* offSprite = nullptr;
    engine::Handle<engine::Image> icon;
    Prefs pref = Prefs::IsSoundOff;

    void Start() override;
    void ChangeVibro();  // bound to the toggle button
};
