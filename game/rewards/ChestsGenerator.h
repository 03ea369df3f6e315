#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/flow/TweaksEvent.h"

class KeyChest;
class UIKeyCounter;

// The nine chests of the chest screen: their rewards, the order they open in, and which one
// hides the skin, decided only once the third chest is open.
class ChestsGenerator final : public engine::Component {
public:
    static inline engine::Handle<ChestsGenerator> Instance;

    std::vector<engine::Handle<KeyChest>> chests;
    std::vector<engine::Handle<KeyChest>> notOpened;
    std::vector<engine::Handle<KeyChest>> onOpened;
    engine::Handle<UIKeyCounter> counter;
    float spawnChestChance = 0.25f;
    engine::Handle<engine::Transform> towerSpawn;
    Template::Tweaks::Event<KeyChest*> OnOpenChest;
    int32_t tower = -1;   // the skin offered here; -1 when every skin is owned
    int32_t opened = 0;
    bool haveSkin = false;
    engine::Handle<KeyChest> skinChest;
    int32_t minimalChestCount = 3;

    ChestsGenerator();
    void Awake() override;
    void Start() override;

    void Open(KeyChest* chest);

private:
    void ShowTower();
    void MakeSkinChest(KeyChest& chest);
};
