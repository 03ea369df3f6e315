#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/battle/WeaponVisuals.h"

class Arrow;
class Arrowman;
class BulletSelector;
class ManAnimation;

// Shows the weapon of the crew's current projectile and scales the bombs a small archer throws.
class ManWeapon final : public engine::Component {
public:
    engine::Handle<Arrowman> man;  // the Arrowman above when not set
    engine::Handle<ManAnimation> animator;
    engine::Handle<BulletSelector> selector;
    std::vector<WeaponVisuals> weapons;  // by bullet id: 0 arrow, 1 bomb

    // Hooks Init onto the archer's OnInit.
    void Awake() override;

    void Init();
    void ChangeBulletSize(Arrow& bullet, int id);
    void UpdateWeapon();
};
