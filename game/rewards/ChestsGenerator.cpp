/*
 * Start gives the chests their coin rewards and listens for their opening; Open then moves a chest
 * from notOpened to onOpened and may turn one still closed chest into the skin chest. The skin on
 * offer is picked in Start as well, and ShowTower puts its model on display. Openings are passed
 * on through OnOpenChest last, when the lists and the skin choice are up to date.
 */
#include "game/rewards/ChestsGenerator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/physics/LayerMask.h"
#include "game/rewards/KeyChest.h"
#include "game/rewards/UIKeyCounter.h"
#include "game/skins/BastionSkinsManager.h"

namespace {
void SetLayerRecursively(engine::Transform& t, int layer) {
    t.gameObject().layer = layer;
    for (engine::Transform* c : t.Children()) SetLayerRecursively(*c, layer);
}
}  // namespace

ChestsGenerator::ChestsGenerator() {
    notOpened.reserve(9);
    onOpened.reserve(9);
}

void ChestsGenerator::Awake() { Instance = this; }

void ChestsGenerator::Start() {
    for (const auto& chest : chests) {
        if (!chest) continue;
        chest->Init();
        notOpened.push_back(chest);
        chest->OnOpen.Add(engine::Bind(this, &ChestsGenerator::Open));
    }
    BastionSkinsManager* skins = BastionSkinsManager::Instance.get();
    tower = skins ? skins->NotUsedSkinID() : -1;
    ShowTower();
    if (counter) counter->StartObject();
}

void ChestsGenerator::ShowTower() {
    if (!towerSpawn) return;
    BastionSkinsManager* skins = BastionSkinsManager::Instance.get();
    const SkinObject* skin = skins && tower >= 0 && tower < static_cast<int>(skins->skinsList.size())
                                 ? &skins->skinsList[static_cast<size_t>(tower)]
                                 : nullptr;
    if (!skin || !skin->tower.template_) {
        towerSpawn->gameObject().SetActive(false);
        return;
    }
    engine::GameObject& model = engine::Instantiate(*skin->tower.template_, towerSpawn.get());
    SetLayerRecursively(model.transform(), engine::LayerMask::NameToLayer("UI"));
    model.transform().SetLocalPosition(engine::Vector3(0));
    // A divider of 0 counts as 1, so the preview scale is used as it is instead of being divided
    // by zero.
    const float divider = skin->chest.scaleDivider != 0 ? skin->chest.scaleDivider : 1;
    model.transform().SetLocalScale(skin->preview.localScale / divider);
    model.transform().Rotate(engine::Vector3(0, 180, 0), engine::Space::World);
}

void ChestsGenerator::MakeSkinChest(KeyChest& chest) {
    chest.SetSkin();
    skinChest = &chest;
    haveSkin = true;
}

void ChestsGenerator::Open(KeyChest* chest) {
    if (!chest) return;
    ++opened;
    // Removed before the draws below, so the chest being opened can't become the skin chest.
    std::erase_if(notOpened, [chest](const engine::Handle<KeyChest>& c) { return c.get() == chest; });
    onOpened.emplace_back(chest);
    // One pass over the closed chests, stopping at the first hit. At 0.25 each, six closed chests
    // all miss with a chance of 0.75^6, about 18%, and the skin then waits for the check at 8.
    if (opened == minimalChestCount && !haveSkin) {
        for (const auto& c : notOpened) {
            if (c && engine::Random::Range(0.0f, 1.0f) <= spawnChestChance) {
                MakeSkinChest(*c);
                break;
            }
        }
    }
    // With nine chests one is still closed here, so a skin not placed earlier goes to the last
    // chest.
    if (opened == 8 && !haveSkin && !notOpened.empty() && notOpened.front()) MakeSkinChest(*notOpened.front());
    OnOpenChest.Run(chest);
}
