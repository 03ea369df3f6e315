#include "game/battle/ArrowsPool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/battle/Arrow.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/Bastion.h"
#include "game/battle/BulletSelector.h"
#include "game/battle/ArrowsRemovePool.h"
#include "game/battle/SelectedBullet.h"
#include "game/flow/GameManager.h"
#include "game/save/GameDataObject.h"

void ArrowsPool::Awake() {
    Instance = this;
    if (!bullets) bullets = SelectedBullet::Instance;
    if (!bullets) bullets = engine::Runtime::FindObjectOfType<SelectedBullet>(true);
    if (!bullets) {
        engine::Log::Error("ArrowsPool: no SelectedBullet in the scene; projectiles cannot be made");
        return;
    }
    const std::vector<BulletTypes>& table = bullets->GetArray();
    for (int k = 0; k < static_cast<int>(table.size()); ++k)
        for (int t = 0; t < static_cast<int>(table[static_cast<size_t>(k)].bulletTypes.size()); ++t)
            for (int n = 0; n < arrowsCount; ++n) {
                Arrow* a = CreateArrow(k, t);
                if (!a) break;  // a missing template was logged once for this slot
                pool[k][t].push_back(a);
                ++made[{k, t}];
                a->gameObject().SetActive(false);
            }
}

Arrow* ArrowsPool::CreateArrow(int id, int type) {
    if (!bullets) return nullptr;
    const engine::Template* t = bullets->GetBullet(id, type);
    if (!t) return nullptr;
    engine::GameObject& o = engine::Instantiate(*t, &transform());
    o.transform().SetLocalPosition(engine::Vector3(0, 2, 0));
    Arrow* a = o.GetComponentInChildren<Arrow>(true);
    if (!a) {
        engine::Log::Error("ArrowsPool: template \"" + t->name + "\" makes no Arrow");
        engine::Runtime::Destroy(o);
        return nullptr;
    }
    // Only a projectile that is its template's root can be put back whole.
    if (&a->gameObject() == &o) a->CaptureFresh(id, type);
    return a;
}

int ArrowsPool::Made() const {
    int n = 0;
    for (const auto& [slot, count] : made) n += count;
    return n;
}

void ArrowsPool::Retire(Arrow& arrow) {
    if (!arrow.Pooled() || arrow.IsDestroying() || arrow.gameObject().IsDestroying()) return;
    engine::Transform& t = arrow.transform();
    engine::Transform* holder = t.parent();
    arrow.gameObject().SetActive(false);
    t.SetParent(&transform(), false);
    arrow.ResetToFresh();
    DropIfEmptyHolder(holder);
    // Retired some other way than by the landed queue, it must not be shrunk later in its next flight.
    if (ArrowsRemovePool* landed = ArrowsRemovePool::Instance.get())
        std::erase_if(landed->arrows, [&arrow](const engine::Handle<Arrow>& h) { return h.get() == &arrow; });
    std::vector<engine::Handle<Arrow>>& list = pool[arrow.PoolId()][arrow.PoolType()];
    for (const auto& h : list)
        if (h.get() == &arrow) return;
    list.emplace_back(&arrow);
}

engine::GameObject& ArrowsPool::TakeHolder(const char* name, engine::Transform* parent) {
    engine::GameObject* o = nullptr;
    if (ArrowsPool* self = Instance.get()) {
        while (!o && !self->holders.empty()) {
            engine::Handle<engine::GameObject> kept = std::move(self->holders.back());
            self->holders.pop_back();
            if (!kept || kept->IsDestroying()) continue;
            o = kept.get();
            o->name = name;
            o->transform().SetParent(parent, false);
            o->transform().SetLocalPosition(engine::Vector3(0));
            o->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
            o->SetActive(true);
        }
    }
    if (!o) o = &engine::Runtime::CreateObject(name, parent);
    // Unscaled in the world: a projectile stuck in a stretched target (a tower is a scaled
    // cube) would be sheared into a streak under its scale.
    const engine::Vector3 s = parent ? parent->lossyScale() : engine::Vector3(1);
    auto undo = [](float k) { return k != 0 ? 1 / k : 1.0f; };
    o->transform().SetLocalScale({undo(s.x), undo(s.y), undo(s.z)});
    return *o;
}

void ArrowsPool::DropIfEmptyHolder(engine::Transform* holder) {
    // Holders carry one projectile each; empty, they would only pile up.
    if (!holder || holder->childCount() != 0 || holder->gameObject().IsDestroying() ||
        (holder->gameObject().name != "HitHolder" && holder->gameObject().name != "ShootHolder"))
        return;
    ArrowsPool* self = Instance.get();
    if (!self || self->IsDestroying()) {
        engine::Runtime::Destroy(holder->gameObject());
        return;
    }
    engine::Tweens::Kill(holder);
    holder->gameObject().SetActive(false);
    holder->SetParent(&self->transform(), false);
    self->holders.emplace_back(&holder->gameObject());
}

int ArrowsPool::TypeOf(int id, int type) const {
    int types = 0;
    if (bullets && id >= 0 && id < static_cast<int>(bullets->GetArray().size()))
        types = static_cast<int>(bullets->GetArray()[static_cast<size_t>(id)].bulletTypes.size());
    return type < 0 || type >= types ? 0 : type;
}

void ArrowsPool::StockFor(const std::vector<Arrowman*>& archers, size_t firstWaiting, const Bastion* waitingSide) {
    // Projectiles per volley, by bullet id and weapon type; a crew that can switch to bombs may throw both.
    std::vector<std::pair<std::pair<int, int>, float>>& volley = volleyScratch;
    volley.clear();
    const auto add = [&volley](std::pair<int, int> slot, float n) {
        for (auto& [s, count] : volley)
            if (s == slot) {
                count += n;
                return;
            }
        volley.emplace_back(slot, n);
    };
    float arrowsPerVolley = 0;
    for (size_t i = 0; i < archers.size(); ++i) {
        const Arrowman* man = archers[i];
        const ArrowmanData* data = man ? man->GetData() : nullptr;
        if (!data) continue;
        const bool waiting = i >= firstWaiting;
        const Bastion* side = waiting ? waitingSide : man->GetComponentInParent<Bastion>(true);
        const float devider = side && side->arrowDevider > 0 ? side->arrowDevider : 1.0f;
        const bool canSwitch = waiting ? side && side->GetComponentInParent<BulletSelector>(true)
                                       : man->GetComponentInParent<BulletSelector>(true) != nullptr;
        for (int id = 0; id < 2; ++id) {
            if (id != man->GetBullets() && !canSwitch) continue;
            const float n = std::max(1.0f, static_cast<float>(id == 1 ? data->bombsCount : data->arrowsCount) / devider);
            add({id, TypeOf(id, data->standardWeapon)}, n);
            if (id == 0) arrowsPerVolley += n;
        }
    }
    // Slots in order, as they were made before: the pool's order is part of a seeded battle.
    std::sort(volley.begin(), volley.end());
    const int landed = GameManager::GameData ? GameManager::GameData->maxArrowsCount : 100;
    int total = 0;
    for (const auto& [slot, n] : volley) {
        // The landed queue is shared; arrows fill it in proportion to how many each slot throws.
        const float share = slot.first == 0 && arrowsPerVolley > 0 ? static_cast<float>(landed) * n / arrowsPerVolley : 0;
        const int need = static_cast<int>(std::ceil(share + 2 * n));
        // Counted with the ones out in the scene, which come back.
        std::vector<engine::Handle<Arrow>>& list = pool[slot.first][slot.second];
        for (int& have = made[slot]; have < need; ++have) {
            Arrow* a = CreateArrow(slot.first, slot.second);
            if (!a) break;
            list.push_back(a);
            a->gameObject().SetActive(false);
        }
        total += need;
    }
    // A thrown projectile has a holder, and so has a landed one.
    const int holdersBefore = madeHolders;
    for (; madeHolders < total; ++madeHolders) {
        engine::GameObject& h = engine::Runtime::CreateObject("HitHolder", &transform());
        h.transform().ReserveChildren(1);
        h.SetActive(false);
        holders.emplace_back(&h);
    }
    if (madeHolders != holdersBefore) KeepHolderRoom();
}

void ArrowsPool::KeepHolderRoom() {
    // A hit hangs its holder under what it hit, and any solid part may end up holding all of them.
    for (engine::Collider* c : engine::Runtime::FindObjectsOfType<engine::Collider>(true))
        if (!c->isTrigger) c->transform().ReserveChildren(c->transform().childCount() + madeHolders);
}

Arrow* ArrowsPool::GetArrow(int selectedID, int type) {
    type = TypeOf(selectedID, type);
    std::vector<engine::Handle<Arrow>>& list = pool[selectedID][type];
    // Pooled projectiles can be destroyed with their parent; those are skipped.
    while (!list.empty() && !list.front()) list.erase(list.begin());
    if (list.empty()) {
        ++made[{selectedID, type}];
        return CreateArrow(selectedID, type);
    }
    Arrow* a = list.front().get();
    list.erase(list.begin());
    return a;
}
