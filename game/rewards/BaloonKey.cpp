/*
 * Handles a hit on the balloon: the balloon rises and shrinks away over two seconds while the key,
 * now a child of the camera, plays its own sequence and is handed to UIKeyCounter for the flight.
 * Without a camera the key keeps its parent, and without a counter only the sequence plays.
 */
#include "game/rewards/BaloonKey.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/flow/GameManager.h"
#include "game/rewards/UIKeyCounter.h"

void BaloonKey::Execute() {
    if (collected) return;
    // Set before anything starts, so a second hit cannot launch another flight.
    collected = true;
    engine::Log::Info("Key collected");
    if (animator) animator->Stop();
    if (collider) collider->SetEnabled(false);
    if (baloon) {
        engine::Tweens::DOMoveY(*baloon, transform().position().y + 10, 2);
        engine::Tweens::DOScale(*baloon, 0.001f, 2);
    }
    if (!key) return;
    engine::Camera* cam = GameManager::Camera;
    if (cam) key->SetParent(&cam->transform(), true);
    const engine::Vector3 s = transform().localScale() * 2.0f;
    engine::TweenRef seq = engine::Tweens::Sequence();
    // Punch, pause and growth follow one another and take 1.2 s in total.
    seq->Append(engine::Tweens::DOPunchScale(*key, s, 0.2f, 10, 1));
    seq->AppendInterval(0.5f);
    seq->Append(engine::Tweens::DOScale(*key, engine::Vector3{21, 21, 21}, 0.5f));
    seq->SetLink(key->gameObject());
    // The key outlives the balloon object: the flight runs on the counter, which stays.
    if (UIKeyCounter::Instance)
        UIKeyCounter::Instance->StartCoroutine(UIKeyCounter::FlyKey(key, cam ? &cam->transform() : nullptr));
}
