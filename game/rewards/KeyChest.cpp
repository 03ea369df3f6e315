/*
 * Gives a chest a random coin reward and opens it once if the save holds a key; the key is only
 * checked here, not deducted.
 */
#include "game/rewards/KeyChest.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "game/flow/GameManager.h"
#include "game/save/AbstractSavesDataObject.h"

void KeyChest::Start() {
    if (animator) animator->Play("ChestRotate");
}

void KeyChest::Init() {
    // The integer range leaves out its upper end, so the + 1 lets MoneyX2 be drawn.
    rewardType = static_cast<RewardType>(engine::Random::Range(static_cast<int>(RewardType::MoneyX1),
                                                               static_cast<int>(RewardType::MoneyX2) + 1));
}

void KeyChest::OpenChest() {
    AbstractSavesDataObject* saves = GameManager::GameData ? GameManager::GameData->main.saves : nullptr;
    if (isOpened || !saves || saves->GetPref(Prefs::KeysCount).AsInt() <= 0) return;
    if (animator) animator->Play("ChestCustomNonRot");
    // Set before OnOpen runs, so a listener calling OpenChest again gets nowhere.
    isOpened = true;
    OnOpen.Run(this);
}
