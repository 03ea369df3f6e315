/*
 * Keeps an archer's weapon in step with the bullet its crew has selected. Init, run from the
 * archer's OnInit, finds the selector and subscribes to thrown bullets and bullet changes.
 * UpdateWeapon then swaps animation layers and weapon objects, and ChangeBulletSize rescales the
 * bullets this archer throws.
 */
#include "game/battle/ManWeapon.h"

#include "engine/core/GameObject.h"
#include "game/battle/Arrow.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BulletSelector.h"
#include "game/battle/ManAnimation.h"

void ManWeapon::Awake() {
    if (!man) man = GetComponentInParent<Arrowman>(true);
    // Init runs only through this event, so Awake has to come before the archer raises it.
    if (man) man->OnInit.Add(engine::Bind(this, &ManWeapon::Init));
}

void ManWeapon::Init() {
    if (!man) return;
    if (!animator) animator = man->GetComponentInChildren<ManAnimation>(true);
    BastionMans* crew = man->GetMans();
    if (!crew) return;
    selector = crew->GetComponent<BulletSelector>();
    crew->OnThrowBullet.Add(engine::Bind(this, &ManWeapon::ChangeBulletSize));
    if (selector) selector->OnChangeBullet.Add(engine::Bind(this, &ManWeapon::UpdateWeapon));
}

void ManWeapon::ChangeBulletSize(Arrow& bullet, int id) {
    // The event comes from the whole crew, so bullets sent by other archers are skipped.
    if (id != 1 || !bullet.CompareSender(man.get())) return;
    const ArrowmanData* data = man->GetData();
    const int level = data ? data->level : 0;
    engine::Transform& t = bullet.transform();
    // Level 3 halves the bullet, level 5 divides it by 1.3 and level 7 leaves it alone. Missing
    // data counts as level 0 and halves it too.
    if (level <= 3)
        t.SetLocalScale(t.localScale() * 0.5f);
    else if (level <= 6)
        t.SetLocalScale(t.localScale() / 1.3f);
}

void ManWeapon::UpdateWeapon() {
    if (!man || !selector) return;
    if (const ArrowmanData* data = man->GetData(); data && data->isDead) return;
    const int id = selector->GetBullet();
    const int old = selector->GetBulletOld();
    const auto entry = [this](int i) -> WeaponVisuals* {
        return i >= 0 && i < static_cast<int>(weapons.size()) ? &weapons[static_cast<size_t>(i)] : nullptr;
    };
    WeaponVisuals* next = entry(id);
    WeaponVisuals* previous = entry(old);
    ManAnimation* anim = animator.get();
    // A back-shooting archer skips this animation, but its layers and weapon objects still change
    // below.
    if (next && !(anim && anim->IsBack())) man->PlayAnim(next->layer, next->animation);
    if (id == 1 && anim) anim->BackShied();
    if (anim) {
        if (previous) anim->OnShoot(previous->layer, "");
        if (next) anim->OnStartAim(next->layer);
    }
    // Hiding comes before showing, so a weapon object shared by both entries ends up visible.
    if (previous && previous->weapon) previous->weapon->SetActive(false);
    if (next && next->weapon) next->weapon->SetActive(true);
}
