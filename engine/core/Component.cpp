/*
 * Passes a component's state changes and coroutine calls on to the runtime, and notes which frame
 * hooks were left to the base class.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner->transform(); }

void Component::SetEnabled(bool value) {
    // Setting the same value again must not repeat the notification.
    if (value == isEnabled) return;
    isEnabled = value;
    if (owner) owner->transform().MarkStructureChanged();
    Runtime::OnEnabledChanged(*this);
}

void Component::SetHooksAsleep(bool asleep) {
    if (asleep == hooksAsleep) return;
    hooksAsleep = asleep;
    // Only waking is announced; falling asleep just sets the flag.
    if (!asleep) Runtime::OnHooksWoken(*this);
}

// An override that calls this base version sets the flag too.
void Component::Update() { noUpdate = true; }
void Component::FixedUpdate() { noFixedUpdate = true; }
void Component::LateUpdate() { noLateUpdate = true; }

bool Component::isActiveAndEnabled() const { return isEnabled && owner->activeInHierarchy(); }

CoroutineId Component::StartCoroutine(Coroutine routine) { return Runtime::StartCoroutine(*this, std::move(routine)); }
void Component::StopCoroutine(CoroutineId id) { Runtime::StopCoroutine(id); }
void Component::StopAllCoroutines() { Runtime::StopCoroutines(*this); }

}  // namespace engine
