#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/flow/TweaksEvent.h"

namespace engine {
class Animator;
}

enum class RewardType { Skin = 0, MoneyX1 = 1, MoneyX1_5 = 2, MoneyX2 = 3 };

// One of the nine chests of the chest screen; a held key opens it once.
class KeyChest final : public engine::Component {
public:
    engine::Handle<engine::Animator> animator;
    RewardType rewardType = RewardType::MoneyX1;
    Template::Tweaks::Event<KeyChest*> OnOpen;
    bool isOpened = false;

    void Start() override;

    void Init();  // one of the three coin rewards, drawn uniformly
    void SetSkin() { rewardType = RewardType::Skin; }
    void OpenChest();
    RewardType GetRewardType() const { return rewardType; }
};
