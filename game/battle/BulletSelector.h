#pragma once
#include "engine/core/Component.h"
#include "game/flow/TweaksEvent.h"

// A crew's choice of projectile: 0 arrow, 1 bomb.
class BulletSelector final : public engine::Component {
public:
    int bulletID = 0;
    int oldBulletID = 0;
    Template::Tweaks::Event<> OnChangeBullet;

    int GetBullet() const { return bulletID; }
    int GetBulletOld() const { return oldBulletID; }
    // Remembers the old id; raises OnChangeBullet only when the value changes.
    void SetBullet(int val);
};
