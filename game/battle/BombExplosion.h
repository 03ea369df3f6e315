#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Arrow;
class BastionMans;

// A bomb's or a bomb balloon's blast: damage falling off with distance to the crew it hurts,
// and one layer knocked off each enemy building it reaches.
class BombExplosion final : public engine::Component {
public:
    engine::Handle<Arrow> arrow;  // the bomb carrying it; absent for a bomb balloon
    float destructionRadius = 3;
    float damageRadius = 1;
    float maxDamage = 10;
    int explosionLayerMask = 0;  // "Default", "AllArrows" and "Enemie", set at creation

    void Awake() override;

    void Explosion();
    void MansExplosion(BastionMans& mans);
    void BuildingsExplosion(BastionMans& mans);
    // maxDamage at the centre, falling linearly to nothing at damageRadius.
    float DamageAt(float distance) const;
};
