/*
 * Connects a component's UpdateObject to OnUpdate of the current GameManager; without an instance
 * the calls do nothing, so a component registered too early gets no updates.
 */
#include "game/flow/InitObject.h"

#include "game/flow/GameManager.h"

void InitObject::RegisterUpdate() {
    if (GameManager::Instance) GameManager::Instance->OnUpdate.Add(engine::Bind(this, &InitObject::UpdateObject));
}

void InitObject::UnregisterUpdate() {
    if (GameManager::Instance) GameManager::Instance->OnUpdate.Remove(this, &InitObject::UpdateObject);
}

void InitObject::SetUpdateAsleep(bool asleep) {
    if (GameManager::Instance) GameManager::Instance->OnUpdate.SetAsleep(this, &InitObject::UpdateObject, asleep);
}
