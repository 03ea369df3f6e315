#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

class Arrow;
class Arrowman;
class BastionMans;

// A bomb's or a bomb balloon's blast: damage falling off with distance to the crew it hurts,
// and one layer knocked off each enemy building it reaches.
class BombExplosion final : public engine::Component {
public:
    BombExplosion();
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

private:
    // Scratch lists of one explosion, kept for their capacity. The building lists are shared by
    // every bomb (nothing in that loop sets off another blast); a death may, so victims are each bomb's own.
    std::vector<engine::Handle<Arrowman>> victims;
    static inline std::vector<engine::RaycastHit> hits;
    static inline std::vector<engine::Handle<engine::Transform>> hitObjects;
};
