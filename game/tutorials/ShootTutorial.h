#pragma once
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

namespace engine {
class Button;
class Canvas;
class Graphic;
class Renderer;
}  // namespace engine
class Player_Bastion;
class Trajectory;

// The aiming hint of the first two levels: a fixed arc that wins the shot, whose dots turn green
// while the player's aim matches it; the first level also starts its battle by itself. On every
// level a hand shows how to drag at the start of the first player turn.
class ShootTutorial final : public InitObject {
public:
    static inline engine::Handle<ShootTutorial> Instance;
    static const int HASH_MAT_Color;      // "_Color": the hint dots' colour
    static const int HASH_MAT_BaseColor;  // "_BaseColor": the board's cell highlight

    engine::Handle<engine::GameObject> tutor;  // the hand that shows where to drag
    engine::Handle<engine::Button> button;     // starts the battle
    float time = 10;                           // never advanced: 10 until the hand is put away
    engine::Handle<engine::GameObject> buttons;      // the battle buttons panel
    engine::Handle<engine::GameObject> sideButtons;  // the main screen's side buttons
    engine::Color gray{0.6f, 0.6f, 0.6f, 1};         // the dots while the aim does not match
    engine::Handle<Player_Bastion> player;
    engine::Handle<Trajectory> line;  // the hint arc: the bastion's third trajectory
    std::vector<engine::Handle<engine::Renderer>> sprites;
    int32_t level = 0;
    bool isTutor = false;  // the merge tutorial was finished before this level
    std::vector<engine::Handle<engine::Canvas>> raycasters;  // level 1 only
    engine::Vector2 force{9.467104f, 9.661127f};  // the winning aim of level 1
    engine::Vector2 force1{10.5f, 8.456f};         // of level 2, until the enemy is down to two
    engine::Vector2 force1Later{9.417f, 10.275f};  // of level 2 from then on
    float startRndOffcet = 0;
    float startOverride = 0;
    bool add = false;  // the level-2 target was switched

    void Awake() override;
    void OnDestroy() override;
    void StartObject() override;
    void UpdateObject() override;

    bool OverUI() const;
    void OnPlay();
    engine::Vector2 TargetForce() const { return level < 2 ? force : force1; }

private:
    void PrepareLine();
    void DrawLine();
    engine::Coroutine AutoStart();
    engine::Coroutine DrawAfterFrame();

    mutable std::vector<engine::Graphic*> uiHits;  // OverUI's, kept for its room: a touch takes no heap
};
