#pragma once
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/battle/ShieldPos.h"
#include "game/flow/InitObject.h"

namespace engine {
class Animator;
class AimConstraint;
}  // namespace engine
class Arrowman;
class BulletSelector;
class Player_Bastion;

// An archer's look in battle: layer fades for aiming, shooting, shield and dance, the aim bend
// following the elevation, and the shield between hand and back. Layers: 0 base, 1 shoot,
// 2 landing, 3 shield, 4 hit, 5 dance, 6 bow drawn with the pull.
class ManAnimation final : public InitObject {
public:
    engine::Handle<engine::Animator> animator;
    engine::Handle<Arrowman> arrowMan;                   // the archer above when not set
    engine::Handle<engine::AimConstraint> IKConstraint;  // may be absent
    engine::Vector3 offcetVector{0, 1, 0};               // aim offset per degree of elevation
    engine::Vector3 offcetAngle{0, 0, 0};                // fixed part of the aim offset
    static const int Idle;                               // animator parameter hash of "Idle"
    bool isAnim = false;                                 // the crew is aiming
    engine::Handle<engine::GameObject> shield;           // may be absent
    ShieldPos inHand;
    ShieldPos inSpine;
    bool haveShield = false;
    bool isBackShoot = false;
    bool shootWithShied = false;
    float angle = 30;  // smoothed elevation, degrees
    engine::Handle<BulletSelector> selector;
    engine::Vector3 offcetAngleTime{0, 0, 0};
    engine::Vector3 offcetVectorTime{0, 0, 0};
    engine::Handle<Player_Bastion> playerBastion;

    // Registers the frame step and hooks Init to the archer's OnInit.
    void Awake() override;
    void UpdateObject() override;

    // Runs once per archer, from its OnInit.
    void Init();
    void MakeRoom();  // what Init sets, made ahead for an archer built to wait
    bool IsBack() const { return isBackShoot; }
    Arrowman* GetMan() const { return arrowMan.get(); }

    void StartAim();
    void StartShoot();
    void HandShied();
    void BackShied();
    // Fades layer `id` in.
    void OnStartAim(int id);
    // Plays `animname` on layer 1, then fades layer `id` out.
    void OnShoot(int id, const std::string& animname);
    void SetShield(bool state);
    void SetShield();  // turn change: shield up during the opponent's turn

private:
    bool IsAlive() const;
    bool IsPlayerMan() const;
    void MoveShield(const ShieldPos& to);
    float LayerWeight(int layer) const;
    void LayerWeight(int layer, float weight);
    engine::Coroutine FadeIn(int id);
    engine::Coroutine FadeOut(int id, std::string animname);

    bool inited = false;
};
