/*
 * Runs a crew's volley from the shot to the change of turn. AllThrowArrows takes a free Volley,
 * fills it with the enemy's archers and starts one ThrowArrows coroutine per archer; these bursts
 * run side by side, claim targets from the shared list and add their arrows to throwedArrows. Each
 * arrow reports its end to RemoveFromThrowed, and the one that empties the list calls NextTurn and
 * sets isNextTurn, which has to be cleared before the next volley or its arrows are not counted.
 * Init must have found the crew before a volley starts.
 */
#include "game/battle/BastionMans.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tweens.h"
#include "game/battle/Arrow.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowsPool.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/Bastion.h"
#include "game/battle/BulletSelector.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/SelectedBullet.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/rewards/KeyGenerator.h"
#include "game/save/AbstractSavesDataObject.h"

namespace {

LevelManager* Level() {
    return GameManager::CurrentLevel.get();
}

}  // namespace

void BastionMans::Awake() {
    currentBastion = GetComponent<Bastion>();
    volleys.reserve(4);
    // The listeners' methods are kept once per program: kept now, the first volley binds them for free.
    engine::Bind(this, &BastionMans::CheckFirstEndArrow);
    engine::Bind(this, &BastionMans::RemoveFromThrowed);
    OnAwake.Run();
}

void BastionMans::Init() {
    arrowmans.clear();
    for (Arrowman* man : gameObject().GetComponentsInChildren<Arrowman>(false)) arrowmans.push_back(man);
    const bool enemySide = dynamic_cast<Enemy_Bastion*>(currentBastion.get()) != nullptr;
    const float devider = currentBastion ? currentBastion->heathDevider : 1.0f;
    for (const engine::Handle<Arrowman>& handle : arrowmans) {
        Arrowman* man = handle.get();
        man->GetFloor();
        if (ArrowmanData* data = man->GetData()) data->DevideHeath(devider);
        if (man->autoInit) man->Init();
        if (enemySide) man->Init();
    }
    OnFindMans.Run();
}

void BastionMans::AllThrowArrowsStart(engine::Vector2 force, BastionMans& enemy) {
    AllThrowArrows(force, enemy);
}

void BastionMans::AllThrowArrows(engine::Vector2 force, BastionMans& enemy) {
    // Arrows of an earlier volley still in the air drop out of the count here; RemoveFromThrowed
    // then no longer finds them.
    throwedArrows.clear();
    std::shared_ptr<Volley> volley = FreeVolley();
    volley->mans.assign(enemy.arrowmans.begin(), enemy.arrowmans.end());
    // Grows only, so that each archer index has its own list of claimed targets; no burst holds
    // this volley yet, so none has a reference that the resize could break.
    if (volley->removed.size() < arrowmans.size()) volley->removed.resize(arrowmans.size());
    for (ManList& claimed : volley->removed) claimed.clear();
    ManList* targets = &volley->mans;

    engine::Handle<engine::Transform> nearMan;
    if (dynamic_cast<Enemy_Bastion*>(currentBastion.get())) {
        if (CameraFollow::Instance) CameraFollow::Instance->target = nullptr;
        const Arrowman* front = nullptr;
        for (const engine::Handle<Arrowman>& man : arrowmans)
            if (man && (!front || man->transform().localPosition().x < front->transform().localPosition().x))
                front = man.get();
        if (front) nearMan = &front->transform();
    } else if (KeyGenerator::Instance) {
        // A hanging key balloon is one more target of the player's volley.
        if (Arrowman* keyTarget = KeyGenerator::Instance->HangingKey()) targets->push_back(keyTarget);
    }

    // Each burst sets it before its first wait, so after the loop it tells whether this volley has
    // thrown anything yet.
    arrow = nullptr;
    if (const BulletSelector* selector = GetComponent<BulletSelector>();
        selector && selector->GetBullet() == 1) {
        GameDataObject* config = GameManager::GameData;
        if (config && config->main.saves) config->main.saves->AddToPref(Prefs::BombUseCount, PrefValue(1));
    }

    for (int j = 0; j < static_cast<int>(arrowmans.size()); ++j) {
        Arrowman* man = arrowmans[static_cast<size_t>(j)].get();
        if (!man) continue;
        const engine::Vector2 f = force + forceOffcet;
        if (man->GetBullets() == 1)
            StartCoroutine(ThrowArrows(j, volley, f, nearMan, bombRandomOffcet, BombOverrideRandom,
                                       bombRandomX, bombRandomY));
        else
            StartCoroutine(ThrowArrows(j, volley, f, nearMan, arrowRandomOffcet, overrideRandomArrow,
                                       randomX, randomY));
    }

    checkFirstEndArrow = false;

    if (arrow && useCamera && CameraFollow::Instance) {
        LevelManager* level = Level();
        if (!level || currentBastion.get() != level->Enemy()) {
            CameraFollow::Instance->SetMode(CameraMode::Arrow);
            if (!throwedArrows.empty())
                if (Arrow* middle = throwedArrows[throwedArrows.size() / 2].get())
                    CameraFollow::Instance->target = &middle->transform();
        } else {
            CameraFollow::Instance->SetMode(CameraMode::EnemyArrow);
        }
    }
}

// Each archer counts with the larger of its arrow and bomb numbers, divided, rounded up, plus one:
// 5 arrows and 2 bombs with a divider of 2 give ceil(2.5) + 1 = 4 places.
void BastionMans::KeepVolleyRoom(const std::vector<Arrowman*>& archers) {
    const float devider = currentBastion && currentBastion->arrowDevider > 0 ? currentBastion->arrowDevider : 1.0f;
    size_t arrows = 0;
    for (const Arrowman* man : archers)
        if (const ArrowmanData* data = man ? man->GetData() : nullptr)
            arrows += static_cast<size_t>(std::ceil(static_cast<float>(std::max(data->arrowsCount, data->bombsCount)) / devider)) + 1;
    throwedArrows.reserve(arrows);
    // Two volleys at once: the last bursts of one may still run when the next starts.
    while (volleys.size() < 2) volleys.push_back(std::make_shared<Volley>());
    // One more target than the archers: a hanging key balloon.
    const size_t targets = archers.size() + 1;
    for (const std::shared_ptr<Volley>& v : volleys) {
        v->mans.reserve(targets);
        if (v->removed.size() < archers.size()) v->removed.resize(archers.size());
        for (ManList& claimed : v->removed) claimed.reserve(targets);
    }
}

// Every burst holds its own shared_ptr to its volley, so a use count of 1 means that only the
// volleys list still has it. When all are busy, a new one is added.
std::shared_ptr<BastionMans::Volley> BastionMans::FreeVolley() {
    // A volley's lists live as long as its last burst.
    for (const std::shared_ptr<Volley>& v : volleys)
        if (v.use_count() == 1) return v;
    return volleys.emplace_back(std::make_shared<Volley>());
}

engine::Coroutine BastionMans::ThrowArrows(int i, std::shared_ptr<Volley> volley, engine::Vector2 force,
                                           engine::Handle<engine::Transform> nearMan, float rndOffcet,
                                           float ovrRndArrow, float rndX, float rndY) {
    // The crew can shrink while a burst waits, so the archer is looked up again before each shot;
    // an index past the end or a gone archer ends the burst.
    const auto archerAt = [this, i]() -> Arrowman* {
        return i >= 0 && i < static_cast<int>(arrowmans.size()) ? arrowmans[static_cast<size_t>(i)].get()
                                                                : nullptr;
    };
    ManList* mans = &volley->mans;
    ManList& removedMans = volley->removed[static_cast<size_t>(i)];
    Arrowman* first = archerAt();
    if (!first || !first->GetData()) co_return;
    float devider = currentBastion ? currentBastion->arrowDevider : 1.0f;
    if (!(devider > 0)) {
        // Dividing by zero would make the burst endless.
        engine::Log::Warning("BastionMans: arrow divider " + std::to_string(devider) + " on \"" +
                             gameObject().name + "\" is not positive; 1 is used");
        devider = 1;
    }
    // A fraction counts as one more arrow: 5 arrows with a divider of 2 give 2.5, and the loop
    // runs for j = 0, 1 and 2. A result of zero still gives one arrow.
    float arrowCount = static_cast<float>(first->GetData()->GetArrows()) / devider;
    if (!(arrowCount > 0)) arrowCount = 1;

    bool overrideZ = false;
    if (auto* player = dynamic_cast<Player_Bastion*>(currentBastion.get())) {
        // A short or too flat pull gives a sloppy volley.
        if (player->GetForce() < player->minimalAimForce || player->minimumAngle > -player->GetAngle()) {
            force.x += static_cast<float>(engine::Random::Range(-1, 3));
            force.y += static_cast<float>(engine::Random::Range(-1, 3));
            overrideZ = true;
        }
    }
    const int bullet = first->GetBullets();
    LevelManager* level = Level();
    const bool enemySide = level && currentBastion.get() == level->Enemy();
    const bool playerSide = level && currentBastion.get() == level->Player();

    for (int j = 0; arrowCount > static_cast<float>(j); ++j) {
        Arrowman* archer = archerAt();
        if (!archer) co_return;
        engine::GameObject& holder = ArrowsPool::TakeHolder("ShootHolder", nullptr);
        holder.transform().SetPosition(archer->transform().position());

        // On the enemy side -1 stands for a shot without a target: with 4 targets left, k runs
        // from -1 to 3, a one in five chance. The player's side draws no -1.
        const int k = engine::Random::Range(enemySide ? -1 : 0, static_cast<int>(mans->size()));
        const bool pastOffcet = engine::Random::Range(0.0f, 1.0f) > rndOffcet;
        // With rndOffcet at 0.75 about a quarter of the draws pass; a repeat shot also needs the
        // player's side and two targets this archer has claimed.
        const bool r = pastOffcet && removedMans.size() >= 2 && playerSide;
        const float u = engine::Random::Range(0.0f, 1.0f);
        // With ovrRndArrow at 0.8 about one arrow in five is wild. overrideZ is declared outside
        // the loop, so the later arrows of this burst get a random depth too.
        const bool wild = u > ovrRndArrow;
        if (wild) overrideZ = true;

        // A repeat draw with 1 to 4 unclaimed targets left still goes to the aimed shot, so these
        // get claimed. k is a valid index there, because an empty list and a k of -1 are handled
        // before it.
        Arrow* thrown = nullptr;
        if (wild || (!r && (mans->empty() || k == -1))) {
            // Free shot: no target, maybe some spread, a depth near some archer or anywhere.
            const float v = engine::Random::Range(0.0f, 1.0f);
            engine::Vector2 offset(0, 0);
            if (wild || v >= missingRandomChange) {
                const float ox = engine::Random::Range(-rndX, rndX);
                const float oy = engine::Random::Range(-rndY, rndY);
                offset = engine::Vector2(ox, oy);
            }
            thrown = archer->ThrowArrow(force + offset, nullptr, enemySide, bullet);
            // The depth is taken from an unclaimed target, else from one this archer has claimed,
            // else from its own crew, so a used-up target list still gives a reference.
            const ManList& reference = !mans->empty()         ? *mans
                                       : !removedMans.empty() ? removedMans
                                                              : arrowmans;
            const int f = engine::Random::Range(0, static_cast<int>(reference.size()));
            const Arrowman* near =
                f < static_cast<int>(reference.size()) ? reference[static_cast<size_t>(f)].get() : nullptr;
            float z;
            // A chosen archer at z = 3 gives a depth from 2.5 to 3.5; otherwise the shooter's own
            // depth sets the band, so 2 gives -3 to 3.
            if (!wild && v >= missingRandomChange && near) {
                z = near->transform().position().z +
                    engine::Random::Range(-randomLeftRightArrow, randomLeftRightArrow);
            } else {
                const float own = archer->transform().position().z;
                z = engine::Random::Range(-(own + 1), own + 1);
            }
            if (thrown) thrown->targetZ = z;
        } else if (r && (mans->empty() || mans->size() > 4)) {
            // Repeat shot at a target this archer already shot at.
            const Arrowman* t = removedMans[static_cast<size_t>(engine::Random::Range(
                                                0, static_cast<int>(removedMans.size())))]
                                    .get();
            if (t) thrown = archer->ThrowArrow(force, &t->transform(), enemySide, bullet);
        } else {
            // Aimed shot: claims the target for the whole volley.
            const engine::Handle<Arrowman> t = (*mans)[static_cast<size_t>(k)];
            // Erased before the throw, so no other burst picks the same target. If the target is
            // already gone, nothing is thrown and the loop moves on at once, with this arrow of
            // the burst used up.
            mans->erase(mans->begin() + k);
            if (t) {
                thrown = archer->ThrowArrow(force, &t->transform(), enemySide, bullet);
                removedMans.push_back(t);
            }
        }

        if (!thrown) {
            ArrowsPool::DropIfEmptyHolder(&holder.transform());
            continue;
        }
        arrow = thrown;
        thrown->sideSpeed = arrowSpeedSide;
        // Once the turn has passed, late arrows of this volley no longer count.
        if (!isNextTurn) throwedArrows.push_back(thrown);
        // Comes after the free shot's depth and replaces it; with maxSide at 5 the arrow gets a
        // depth between -5 and 5.
        if (overrideZ) thrown->targetZ = engine::Random::Range(-maxSide, maxSide);
        thrown->transform().SetParent(&holder.transform(), true);
        if (useCamera) thrown->OnEnd.Add(engine::Bind(this, &BastionMans::CheckFirstEndArrow));
        thrown->OnEnd.Add(engine::Bind(this, &BastionMans::RemoveFromThrowed));
        OnThrowBullet.Run(*thrown, bullet);

        if (nearMan && nearMan.get() == &archer->transform() && CameraFollow::Instance &&
            !CameraFollow::Instance->target)
            CameraFollow::Instance->target = &thrown->transform();

        if (isAimShoot && currentBastion && currentBastion->GetTrajectory())
            engine::Tweens::DOMoveX(holder.transform(), currentBastion->GetTrajectory()->position().x, 0.1f);

        const int weapon = archer->GetData() ? archer->GetData()->standardWeapon : 0;
        const float cooldown =
            SelectedBullet::Instance ? SelectedBullet::Instance->GetCooldown(bullet, weapon) : 0.0f;
        co_await engine::WaitForSeconds(cooldown + 0.025f);
    }
}

// Running bursts got their values as arguments, so a change counts from the next volley; bombs
// keep their own pair.
void BastionMans::SetRandom(float rndOffcet, float ovrRndArrow) {
    arrowRandomOffcet = rndOffcet;
    overrideRandomArrow = ovrRndArrow;
}

void BastionMans::CheckFirstEndArrow(Arrow&) {
    checkFirstEndArrow = true;
}

// With three arrows counted, the first two ends only shorten the list and the third passes the
// turn. The isNextTurn test keeps later arrows of the same volley from passing it again.
void BastionMans::RemoveFromThrowed(Arrow& endArrow) {
    if (isNextTurn) return;
    const auto it = std::find_if(throwedArrows.begin(), throwedArrows.end(),
                                 [&](const engine::Handle<Arrow>& a) { return a.get() == &endArrow; });
    // An arrow of an earlier volley no longer counts.
    if (it == throwedArrows.end()) return;
    throwedArrows.erase(it);
    if (!throwedArrows.empty()) return;
    if (LevelManager* level = Level()) level->NextTurn();
    if (CameraFollow::Instance) {
        CameraFollow::Instance->SetMode(CameraMode::Player);
        CameraFollow::Instance->target = nullptr;
    }
    isNextTurn = true;
}

// OnManDeath runs while the dead archer is still in the list, and CheckFinal after it is out, so
// the final test sees the crew without it.
void BastionMans::RemoveMan(Arrowman& man) {
    OnManDeath.Run();
    const auto it = std::find_if(arrowmans.begin(), arrowmans.end(),
                                 [&](const engine::Handle<Arrowman>& m) { return m.get() == &man; });
    if (it != arrowmans.end()) arrowmans.erase(it);
    if (currentBastion) currentBastion->CheckFinal();
}
