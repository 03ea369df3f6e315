/*
 * Draws the saved key count as a row of slots and animates keys entering and leaving it. A
 * collected key flies to the marker of the first empty slot, and AddKey then lights that slot
 * without touching the saves. RemoveKey is the one place here that changes KeysCount. Slot indexes
 * start at 0, so the count is also the index of the first empty slot.
 */
#include "game/rewards/UIKeyCounter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/rewards/KeyGenerator.h"
#include "game/save/AbstractSavesDataObject.h"

namespace {
AbstractSavesDataObject* Store() { return GameManager::GameData ? GameManager::GameData->main.saves : nullptr; }
}  // namespace

int UIKeyCounter::Count() const {
    AbstractSavesDataObject* saves = Store();
    return saves ? saves->GetPref(Prefs::KeysCount).AsInt() : 0;
}

// Without a KeyGenerator the whole parent is hidden and Instance is not set here. Otherwise a
// count of 2 lights slots 0 and 1 and leaves slot 2 dark.
void UIKeyCounter::StartObject() {
    if (!KeyGenerator::Instance) {
        if (engine::Transform* parent = transform().parent()) parent->gameObject().SetActive(false);
        return;
    }
    Instance = this;
    const int count = Count();
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].backward) keys[i].backward->SetActive(count >= static_cast<int>(i) + 1);
}

engine::Vector3 UIKeyCounter::GetLastPoint() const {
    // Clamped so that a full row still has a target: with three slots and a count of 3, the key
    // flies to slot 2.
    const int i = std::clamp(Count(), 0, static_cast<int>(keys.size()) - 1);
    if (i < 0 || !keys[static_cast<size_t>(i)].forward) return engine::Vector3(0);
    const engine::GameObject& marker = *keys[static_cast<size_t>(i)].forward;
    if (const auto* rt = marker.GetComponent<engine::RectTransform>()) return engine::Vector3(rt->screenPosition(), 0);
    return marker.transform().position();
}

void UIKeyCounter::AddKey() { AnimateKey(Count()); }

void UIKeyCounter::ActiveKeys(int count) {
    for (int i = 0; i < count; ++i) AnimateKey(i);
}

void UIKeyCounter::AnimateKey(int keyID) {
    // Set before the range check, so a key that finds no free slot still counts as added.
    isKeyAdded = true;
    if (keyID < 0 || keyID >= static_cast<int>(keys.size()) || !keys[static_cast<size_t>(keyID)].backward) {
        engine::Log::Warning("UIKeyCounter: no slot " + std::to_string(keyID));
        return;
    }
    engine::GameObject& icon = *keys[static_cast<size_t>(keyID)].backward;
    // Starts almost at zero so the icon is seen to grow, then punches once it is full size.
    icon.transform().SetLocalScale(engine::Vector3(0.001f));
    icon.SetActive(true);
    engine::TweenRef seq = engine::Tweens::Sequence();
    seq->Append(engine::Tweens::DOScale(icon.transform(), 1.0f, 0.2f));
    seq->Append(engine::Tweens::DOPunchScale(icon.transform(), engine::Vector3(2), 0.2f, 10, 1));
    seq->SetLink(icon);
}

void UIKeyCounter::RemoveKey() {
    AbstractSavesDataObject* saves = Store();
    if (!saves) return;
    // Taken before the subtraction below: a count of 3 gives slot 2, the last lit one.
    const int id = Count() - 1;
    if (id >= 0 && id < static_cast<int>(keys.size()) && keys[static_cast<size_t>(id)].backward) {
        engine::Handle<engine::GameObject> icon = keys[static_cast<size_t>(id)].backward;
        engine::Tweens::DOScale(icon->transform(), 0.001f, 0.2f)->OnComplete([icon] {
            if (icon) icon->SetActive(false);
        });
    }
    saves->SubToPref(Prefs::KeysCount, int32_t{1});
    saves->Save();
}

engine::Coroutine UIKeyCounter::FlyKey(engine::Handle<engine::Transform> key, engine::Transform* camera) {
    co_await engine::WaitForSeconds(0.5f);
    engine::Handle<engine::Transform> cam = camera;
    while (key && Instance) {
        // With no camera the target stays the key's own position, so the distance is 0 and the
        // loop ends at once. Otherwise it is worked out anew each frame, as the camera may move.
        engine::Vector3 target = key->localPosition();
        if (cam && GameManager::Camera) {
            const engine::Vector3 screen = Instance->GetLastPoint();
            const engine::Vector3 world =
                GameManager::Camera->ScreenToWorldPoint(engine::Vector3(screen.x, screen.y, Instance->GetZ()));
            target = cam->InverseTransformPoint(world);
        }
        // Covers a share of the remaining distance: about a sixth at 60 frames a second. The clamp
        // keeps a frame longer than 0.1 s from overshooting.
        const float t = std::clamp(engine::Time::unscaledDeltaTime() * 10.0f, 0.0f, 1.0f);
        key->SetLocalPosition(key->localPosition() + (target - key->localPosition()) * t);
        if (glm::length(target - key->localPosition()) < 0.1f) break;
        co_await engine::NextFrame();
    }
    if (!key) co_return;
    engine::Tweens::DOScale(*key, 0.001f, 0.1f);
    // The delay outlasts the 0.1 s shrink, so the tween ends before its object goes.
    engine::Runtime::Destroy(key->gameObject(), 0.2f);
    if (Instance) Instance->AddKey();
}
