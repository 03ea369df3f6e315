#include "game/battle/ArrowsRemovePool.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/battle/Arrow.h"
#include "game/battle/ArrowsPool.h"
#include "game/flow/GameManager.h"

// Published at creation too, so landed projectiles are retired even where no start list runs it.
void ArrowsRemovePool::Awake() {
    Instance = this;
}

void ArrowsRemovePool::StartObject() {
    arrows.clear();
    Instance = this;
}

void ArrowsRemovePool::AddArrow(Arrow& arrow) {
    arrows.push_back(&arrow);
    const int maxCount = GameManager::GameData ? GameManager::GameData->maxArrowsCount : 100;
    if (static_cast<int>(arrows.size()) <= maxCount) return;
    engine::Handle<Arrow> oldest = arrows.front();
    arrows.pop_front();
    if (!oldest) return;
    engine::Transform& t = oldest->transform();
    // The tween is linked to the projectile's object and dies with it, so the pointer holds.
    Arrow* retired = oldest.get();
    engine::Tweens::DOScale(t, t.localScale() * 0.1f, 1.0f)->OnComplete([retired] {
        retired->gameObject().SetActive(false);
        // Pooled projectiles are used again; the rest just stay switched off.
        if (retired->Pooled() && ArrowsPool::Instance) ArrowsPool::Instance->Retire(*retired);
    });
}
