/*
 * Turns the C key into keyDownEvent, from a single instance that survives scene loads; a later
 * copy destroys its own object.
 */
#include "game/devtools/ScreenshoterInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"

void ScreenshoterInput::Awake() {
    if (Instance && Instance.get() != this) {
        engine::Runtime::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::Runtime::DontDestroyOnLoad(gameObject());
}

void ScreenshoterInput::Update() {
    if (Instance.get() == this && engine::Input::GetKeyDown(engine::KeyCode::C)) keyDownEvent.Run();
}

void ScreenshoterInput::OnDestroy() {
    keyDownEvent.Clear();
    // A destroyed duplicate must leave the surviving instance registered.
    if (Instance.get() == this) Instance = nullptr;
}
