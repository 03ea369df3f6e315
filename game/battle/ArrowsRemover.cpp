#include "game/battle/ArrowsRemover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/Arrow.h"
#include "game/battle/ArrowsPool.h"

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
        // The scale tween is linked to the child's object: it completes only while the object lives.
        engine::GameObject* object = &child->gameObject();
        engine::Tweens::DOScale(*child, child->localScale() * 0.001f, 2.0f)->OnComplete([object] {
            // Pooled projectiles stuck in it are used again rather than destroyed with it.
            if (ArrowsPool* pool = ArrowsPool::Instance.get()) {
                engine::Transform& t = object->transform();
                for (int i = t.childCount() - 1; i >= 0; --i)
                    if (Arrow* a = t.GetChild(i)->GetComponent<Arrow>(); a && a->Pooled()) pool->Retire(*a);
            }
            // Still out on its own (not a holder taken back by the pool): it goes.
            if (!object->IsDestroying() && !object->transform().parent())
                engine::Runtime::Destroy(*object);
        });
    } else {
        time = 0;
    }
}
