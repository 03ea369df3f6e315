#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/flow/InitObject.h"

// One slot of the key counter: the marker a key flies to and the key icon of a filled slot.
struct KeyUI {
    engine::Handle<engine::GameObject> forward;
    engine::Handle<engine::GameObject> backward;
};

// The three key slots on screen. A collected key fills the first empty one (index KeysCount);
// the count itself grows only at the next-level step.
class UIKeyCounter final : public InitObject {
public:
    static inline engine::Handle<UIKeyCounter> Instance;

    std::vector<KeyUI> keys;
    bool isKeyAdded = false;
    float zPlane = 10;

    void StartObject() override;

    engine::Vector3 GetLastPoint() const;  // screen position of the first empty slot's marker
    float GetZ() const { return zPlane; }
    void AddKey();
    void ActiveKeys(int count);
    void AnimateKey(int keyID);
    void RemoveKey();

    // The flight of a collected key from the balloon to the first empty slot, in the camera's
    // frame; runs here because the balloon goes away first.
    static engine::Coroutine FlyKey(engine::Handle<engine::Transform> key, engine::Transform* camera);

private:
    int Count() const;
};
