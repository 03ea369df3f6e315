#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/flow/TweaksEvent.h"

class Arrow;
class Arrowman;
class Bastion;

// A bastion's crew of archers: finds them, fires the volley (every archer's burst with its own
// random targets and spread) and hands the turn over once the volley's last arrow has ended.
class BastionMans final : public engine::Component {
public:
    using ManList = std::vector<engine::Handle<Arrowman>>;
    // What the bursts of one volley share: the unclaimed targets, and each archer's claimed ones.
    struct Volley {
        ManList mans;
        std::vector<ManList> removed;  // by archer index
    };

    ManList arrowmans;                                 // the living crew
    int arrowLayer = 0;                                // physics layer of every arrow this crew throws
    std::vector<engine::Handle<Arrow>> throwedArrows;  // the volley's arrows still in flight
    engine::Vector2 forceOffcet{0, 0};
    bool isAimShoot = false;
    float missingRandomChange = 0.5f;
    float arrowRandomOffcet = 0.75f;
    float overrideRandomArrow = 0.8f;
    float randomX = 1;
    float randomY = 2;
    float bombRandomOffcet = 0.75f;
    float BombOverrideRandom = 0.8f;
    float bombRandomX = 1;
    float bombRandomY = 2;
    float arrowSpeedSide = 5;
    float maxSide = 5;  // half-width of the depth band of wild shots
    bool isNextTurn = false;
    bool useCamera = false;
    Template::Tweaks::Event<> OnStartAim;
    Template::Tweaks::Event<> OnShoot;
    Template::Tweaks::Event<> OnManDeath;
    Template::Tweaks::Event<> OnFindMans;
    Template::Tweaks::Event<> OnAwake;
    Template::Tweaks::Event<Arrow&, int> OnThrowBullet;  // the arrow and its bullet id
    bool checkFirstEndArrow = false;
    engine::Handle<Bastion> currentBastion;
    static constexpr float randomLeftRightArrow = 0.5f;  // depth jitter around a target
    engine::Handle<Arrow> arrow;                         // the arrow most recently thrown by any burst

    void Awake() override;

    const ManList& Arrowmans() const { return arrowmans; }
    void Arrowmans(ManList value) { arrowmans = std::move(value); }

    Bastion* GetBastion() const { return currentBastion.get(); }
    int GetMask() const { return arrowLayer; }
    // Finds the crew below this object; once per level.
    void Init();
    // Starts the volley and returns; `enemy` is the opposing crew.
    void AllThrowArrowsStart(engine::Vector2 force, BastionMans& enemy);
    // The burst of archer `i`; `volley` holds the volley's shared list of unclaimed targets.
    engine::Coroutine ThrowArrows(int i, std::shared_ptr<Volley> volley, engine::Vector2 force,
                                  engine::Handle<engine::Transform> nearMan, float rndOffcet,
                                  float ovrRndArrow, float rndX, float rndY);
    // Room in the volley lists for a battle of these archers, both sides and the waves to come.
    void KeepVolleyRoom(const std::vector<Arrowman*>& archers);
    void SetRandom(float rndOffcet, float ovrRndArrow);
    std::vector<float> GetOverrideOffcet() const { return {arrowRandomOffcet, overrideRandomArrow}; }
    void CheckFirstEndArrow(Arrow& endArrow);
    // End-of-volley test: the last arrow to end passes the turn, once.
    void RemoveFromThrowed(Arrow& endArrow);
    // An archer died: out of the crew, then the bastion's win and loss test.
    void RemoveMan(Arrowman& man);

private:
    void AllThrowArrows(engine::Vector2 force, BastionMans& enemy);
    std::shared_ptr<Volley> FreeVolley();  // one that no burst holds, or a new one

    // Volleys' lists, used again once no burst holds them: a volley makes none once a level has
    // seen as many at once.
    std::vector<std::shared_ptr<Volley>> volleys;
};
