#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

class ChestOpener;
class ChestsGenerator;
class KeyChest;
class UIChestItem;
namespace engine {
class Camera;
class RectTransform;
class RenderTexture;
class Text;
}  // namespace engine

// The chest screen's buttons and cards: a card for every opened chest, two more keys for a
// rewarded ad, no-thanks to leave, next once all nine are open.
class UIChestsOpener final : public engine::Component {
public:
    engine::Handle<ChestsGenerator> generator;
    engine::Handle<ChestOpener> opener;
    const engine::Template* chestItem = nullptr;  // the reward card
    engine::Handle<engine::Transform> cards;      // where cards are made
    engine::Handle<engine::GameObject> buyKeys;
    engine::Handle<engine::GameObject> noThanks;
    engine::Handle<engine::GameObject> next;
    engine::Handle<engine::GameObject> counter;
    bool reciveAd = false;

    // What the cards pay into and show skins with.
    engine::Handle<engine::RectTransform> moneyIcon;
    engine::Handle<engine::Text> moneyText;
    std::unique_ptr<engine::RenderTexture> previewTexture;  // the skin card's picture

    UIChestsOpener();
    ~UIChestsOpener() override;
    void Start() override;

    void GetKeys();
    void NoThanks();
    void Next();
    void OpenBuyBtn();
    void OnOpen(KeyChest* chest);

private:
    engine::Coroutine ShowNoThanksLater();
    void OnRewardHidden();
};
