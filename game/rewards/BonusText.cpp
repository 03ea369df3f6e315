/*
 * Drives one floating text through its life: Start launches the upward tween, and the update
 * registered in Awake turns the text and lowers its alpha.
 */
#include "game/rewards/BonusText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/TextLabel.h"
#include "engine/tween/Tweens.h"
#include "game/battle/CameraFollow.h"

void BonusText::Awake() { RegisterUpdate(); }

void BonusText::Start() {
    engine::Transform& t = transform();
    engine::Tweens::DOMove(t, t.position() + engine::Vector3(0, 5, 0), 2.0f);
}

void BonusText::UpdateObject() {
    if (!isActiveAndEnabled() || gameObject().IsDestroying()) return;
    if (CameraFollow::Instance) {
        transform().LookAt(CameraFollow::Instance->transform().position());
    }
    if (!text) return;
    // At 0.5 alpha per second, a text starting at alpha 1 is gone after 2 s, as long as the rise
    // takes.
    text->color.a -= 0.5f * engine::Time::deltaTime();
    if (text->color.a <= 0) engine::Runtime::Destroy(gameObject());
}
