/*
 * Start notes where each horse's mount stands and moves it to the gate; Init later sends the
 * mounts back to those places. horses and mansPosses share one index, so they must grow together.
 * Init needs Start to have run, or there is nobody to send. RideOut times the horse animation
 * against the move and raises OnEnd last.
 */
#include "game/battle/Castle.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextLabel.h"
#include "engine/ui/Canvas.h"
#include "engine/tween/Tweens.h"
#include "game/battle/Arrowman.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/battle/HorseAnimator.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"

namespace {
Bastion* EnemyBastion() {
    LevelManager* level = GameManager::CurrentLevel.get();
    return level ? level->Enemy() : nullptr;
}

// The object a horse rides with: its parent carries horse and rider.
engine::Transform& Mount(HorseAnimator& horse) {
    engine::Transform* parent = horse.transform().parent();
    return parent ? *parent : horse.transform();
}
}  // namespace

void Castle::Start() {
    Bastion* enemy = EnemyBastion();
    if (!enemy) return;
    for (HorseAnimator* horse : enemy->gameObject().GetComponentsInChildren<HorseAnimator>()) {
        horses.emplace_back(horse);
        engine::Transform& mount = Mount(*horse);
        // Noted before the move to the gate, or the gate itself would become the place to ride to.
        mansPosses.push_back(mount.position());
        if (point) mount.SetPosition(point->position());
    }
}

void Castle::Init() {
    OnStart.Run();
    for (size_t i = 0; i < horses.size(); ++i) {
        HorseAnimator* horse = horses[i].get();
        // A horse that is gone is skipped, not removed, which keeps the index in step with
        // mansPosses.
        if (!horse) continue;
        engine::Transform& mount = Mount(*horse);
        if (i < mansPosses.size())
            engine::Tweens::DOMove(mount, mansPosses[i], moveDugration)->SetLink(horse->gameObject());
        if (HorseAnimator* below = mount.GetComponentInChildren<HorseAnimator>()) below->Play(false);
    }
    if (door) engine::Tweens::DORotate(*door, engine::Vector3(0, -90, 0), 0.5f);
    StartCoroutine(RideOut());
}

engine::Coroutine Castle::RideOut() {
    // With the default 2 s ride this waits 1.5 s, so Play(true) comes half a second before arrival
    // and OnEnd 4.5 s after Init.
    co_await engine::WaitForSeconds(moveDugration - 0.5f);
    // Looked up again after the wait, since the level or its enemy may have gone meanwhile.
    if (Bastion* enemy = EnemyBastion())
        if (BastionMans* crew = enemy->GetMans()) {
            // A copy, so the walk does not depend on the crew's list staying unchanged.
            const BastionMans::ManList riders = crew->arrowmans;
            for (const engine::Handle<Arrowman>& man : riders)
                if (man)
                    if (HorseAnimator* horse = man->GetComponentInChildren<HorseAnimator>())
                        horse->Play(true);
        }
    co_await engine::WaitForSeconds(3.0f);
    OnEnd.Run();
}

void Castle::MainCanvasActive(bool state) {
    if (!UIManager::Instance) return;
    // Switching the canvas off hides what it draws; its windows and counters keep running.
    if (auto* canvas = UIManager::Instance->GetComponent<engine::Canvas>()) canvas->SetEnabled(state);
    for (engine::TextLabel* label :
         UIManager::Instance->gameObject().GetComponentsInChildren<engine::TextLabel>(true))
        label->SetEnabled(state);
}
