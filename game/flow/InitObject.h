#pragma once
#include "engine/core/Component.h"

// Base of most game components: a one-time start run by an Initer in content order, a frame
// step that the component registers on GameManager::OnUpdate itself, and a physics step.
class InitObject : public engine::Component {
public:
    virtual void StartObject() {}
    virtual void UpdateObject() {}
    virtual void FixedUpdateObject() {}

protected:
    // Adds UpdateObject to the game manager's per-frame list; called from Awake.
    void RegisterUpdate();
    void UnregisterUpdate();
    // Keeps UpdateObject registered, in its place, but skipped while asleep.
    void SetUpdateAsleep(bool asleep);
};
