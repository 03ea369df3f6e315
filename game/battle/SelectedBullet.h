#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

// One projectile kind of one weapon type: its template and the wait between two throws.
struct Bullet {
    const engine::Template* arrow = nullptr;  // builds an object carrying an Arrow
    float cooldown = 0;                       // seconds
};

// The projectiles of one bullet id, indexed by weapon type.
struct BulletTypes {
    std::vector<Bullet> bulletTypes;
};

// The projectile tables, indexed by bullet id (0 arrow, 1 bomb) and weapon type.
class SelectedBullet final : public engine::Component {
public:
    static inline engine::Handle<SelectedBullet> Instance;

    std::vector<BulletTypes> bullets;
    int selected = 0;

    void Awake() override;

    // No correction of `type`; an entry that does not exist is logged and gives null.
    const engine::Template* GetBullet(int id, int type) const;
    // A `type` beyond the id's list reads type 0; an unknown id gives 0.
    float GetCooldown(int id, int type) const;
    std::vector<BulletTypes>& GetArray() { return bullets; }
    void ChangeSelect(int i) { selected = i; }
    int GetSelected() const { return selected; }
};
