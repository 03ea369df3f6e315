#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animation;
}
class BulletSelector;

// A filled image as the bomb button draws it: how full and in which colour.
struct BombFillImage {
    float fillAmount = 0;  // 0..1
    engine::Color color = engine::Color::White();
};

// The bomb button of the battle panel: the fill follows the charge, the colour tells ready,
// charging or selected, and the animation plays while a bomb is ready.
class BombButton final : public engine::Component {
public:
    static const int Active;  // animator hash of "Active"

    BombFillImage image;
    BombFillImage value;                         // shows the charge
    engine::Handle<engine::Animation> animaion;  // played while a bomb is ready
    engine::Color notActive{1, 0.8078431f, 0, 1};
    engine::Color active{0.3254902f, 0.5019608f, 1, 1};
    engine::Color selected{0.3254902f, 0.5019608f, 1, 1};
    engine::Handle<BulletSelector> selector;  // the player crew's

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    engine::TweenRef colorTween;
    engine::Color colorTarget{-1, -1, -1, -1};  // the colour the running tween heads for
};
