#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/battle/Wear.h"
#include "game/flow/TweaksEvent.h"

namespace engine {
class MeshRenderer;
class Rigidbody;
}
class Arrowman;
class AudioSourcePlayer;

// An archer's numbers: health, arrows, weapon, unit level and armour.
class ArrowmanData final : public engine::Component {
public:
    int health = 0;  // the archer dies at 0 or less
    int arrowsCount = 0;
    int standardWeapon = 0;  // weapon type: second index into the projectile tables
    int bombsCount = 1;
    int power = 0;
    std::vector<Wear> wear;  // armour pieces, outermost first
    engine::Handle<AudioSourcePlayer> soundPlayer;
    bool godMode = false;
    int level = 0;                 // unit level on the merge board
    engine::Vector2Int pos{0, 0};  // cell on the merge board
    engine::Handle<Arrowman> man;
    bool isDead = false;
    bool isOnHorse = false;
    Template::Tweaks::Event<> OnDeath;

    void Awake() override;

    // bombsCount while the crew has bombs selected, else arrowsCount.
    int GetArrows() const;
    int GetWeaponType() const { return standardWeapon; }
    Arrowman* GetMan() const { return man.get(); }
    std::vector<engine::MeshRenderer*> GetWear() const;  // every mesh renderer below the archer
    int GetPower(bool addBonus) const;
    // True when this hit killed the archer.
    bool TakeDamage(int damage);
    void DevideHeath(float devider);
    void AddToAll(float addToArrows, float addToHealth);
    // One armour hit: the outer piece loses a point and comes off at 0.
    void RemoveWear();
    // A worn piece's kept body: no bone of the archer's skeleton.
    bool IsWearBody(const engine::Rigidbody& body) const;

private:
    engine::Rigidbody& FallingBody(Wear& piece, engine::GameObject& mesh);
    Wear removedWear;  // the piece that came off last, out of the list while its listeners run
};
