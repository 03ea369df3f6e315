#pragma once
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

namespace engine {
class Button;
class Image;
}  // namespace engine
class ShootTutorial;

// The bomb tutorial's screen: once the battle starts everything but the bomb button is dimmed;
// after the bomb is chosen the hand shows the drag until the player starts to aim.
class BombLevelTutor final : public InitObject {
public:
    engine::Handle<engine::GameObject> bombButton;  // its parent is the bomb button panel
    engine::Handle<engine::GameObject> arrowButton;
    engine::Handle<engine::GameObject> tutor;  // points at the bomb button
    engine::Handle<engine::Button> startButton;
    engine::Handle<engine::Button> bombBtn;    // chooses the bomb
    engine::Handle<ShootTutorial> shootTutor;  // its hand is reused for aiming
    engine::Handle<engine::Image> fader;       // full-screen dimmer

    void StartObject() override;

    void BombClick();

private:
    void OnStart();
    engine::GameObject* Panel() const;
    engine::Coroutine WaitForDrag();
};
