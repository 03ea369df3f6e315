#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Arrow;
class Bastion;
class Arrowman;
namespace engine {
class Transform;
}
class SelectedBullet;

// Projectiles made ahead of need, per bullet id and weapon type; retired ones come back here and
// are used again, so a long battle does not keep making projectiles.
class ArrowsPool final : public engine::Component {
public:
    static inline engine::Handle<ArrowsPool> Instance;

    engine::Handle<SelectedBullet> bullets;  // SelectedBullet::Instance when not set
    std::map<int, std::map<int, std::vector<engine::Handle<Arrow>>>> pool;
    int arrowsCount = 15;  // made per bullet id and weapon type

    void Awake() override;

    // A ready projectile (a fresh one when the stock is out); a `type` beyond the id's list
    // uses 0. Null only when the table has no template for it.
    Arrow* GetArrow(int selectedID, int type);
    Arrow* CreateArrow(int id, int type);
    int Made() const;  // projectiles made so far, in the pool or out
    // Tops the stock up to what a battle of these archers needs, holders too, so that no projectile
    // is built in flight: each slot's share of the landed queue and two volleys in the air.
    // Archers from `firstWaiting` on are still out of the scene's bastions and will fight for
    // `waitingSide`.
    void StockFor(const std::vector<Arrowman*>& archers, size_t firstWaiting = SIZE_MAX,
                  const Bastion* waitingSide = nullptr);
    // A projectile done with (fallen out of sight, or landed and shrunk away) goes back to its
    // list, off and reset to a fresh one's state; the holder it leaves empty goes.
    void Retire(Arrow& arrow);
    // Room for every holder under each solid collider's object, for what was built after the stock
    // (the bastion's skin).
    void KeepHolderRoom();
    // A volley's "ShootHolder" or a hit's "HitHolder": an empty scene object under `parent`,
    // taken from the kept ones when there are.
    static engine::GameObject& TakeHolder(const char* name, engine::Transform* parent);
    // A holder goes once its projectile has left it: back to the kept ones, or destroyed
    // where there is no pool.
    static void DropIfEmptyHolder(engine::Transform* holder);

private:
    int TypeOf(int id, int type) const;  // the type GetArrow uses for it
    std::vector<engine::Handle<engine::GameObject>> holders;  // off, under the pool
    std::map<std::pair<int, int>, int> made;  // projectiles made per slot, in the pool or out
    int madeHolders = 0;
    std::vector<std::pair<std::pair<int, int>, float>> volleyScratch;  // StockFor's, kept for its capacity
};
