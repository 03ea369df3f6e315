#include "game/battle/ArrowsRemover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

void ArrowsRemover::Awake() {
    RegisterUpdate();
}

void ArrowsRemover::UpdateObject() {
    if (!isActiveAndEnabled()) return;
    time += engine::Time::deltaTime();
    if (time <= 30) return;
    removeTime += engine::Time::deltaTime();
    if (removeTime <= 0.5f) return;
    removeTime = 0;
    if (transform().childCount() > 20) {
        engine::Transform* child = transform().GetChild(0);
        child->SetParent(nullptr);
        engine::Tweens::DOScale(*child, child->localScale() * 0.001f, 2.0f);
        engine::Runtime::Destroy(child->gameObject(), 2.0f);
    } else {
        time = 0;
    }
}
