#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/rewards/KeyChest.h"

namespace engine {
class Image;
class RawImage;
class RectTransform;
class RenderTexture;
class Text;
}  // namespace engine

// What a reward card shows for one reward type: its picture and the coins that fly off it.
struct RewardIcons {
    engine::Handle<engine::GameObject> rewardObject;
    std::vector<engine::Handle<engine::Transform>> money;
};

// The card that pops out of an opened chest: coins worth a factor of the level's reward, paid
// into the money counter, or the offered bastion skin, owned from the moment it shows.
class UIChestItem final : public engine::Component {
public:
    std::vector<RewardIcons> icons;  // by RewardType
    engine::RenderTexture* texture = nullptr;  // the skin preview, not owned
    engine::Handle<engine::Image> fader;
    engine::Handle<engine::Image> particle;
    engine::Handle<engine::RawImage> rawImage;
    engine::Handle<engine::Text> text;
    float bonus1 = 1;
    float bonus2 = 1.5f;
    float bonus3 = 2;
    float mult = 1;

    // Where paid coins go: the money counter's icon (it pulses) and its label.
    engine::Handle<engine::RectTransform> moneyIcon;
    engine::Handle<engine::Text> moneyText;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;  // pays coins still owed

    void Init(RewardType type);
    int32_t Coins() const;  // what this card pays: the level's reward times mult, whole coins

private:
    engine::Coroutine CoinSequence(RewardType type);
    void Credit();  // pays and shows it
    void Pay();
    engine::Coroutine SkinSequence(int id);
    void InitCoins(RewardType type);

    bool owed = false;  // coins shown and not yet paid
};
