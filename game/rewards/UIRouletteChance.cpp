#include "game/rewards/UIRouletteChance.h"

#include "game/flow/UIManager.h"

void UIRouletteChance::Start() { Init(chance, "UIRouletteChance"); }

void UIRouletteChance::OnActive(bool state) {
    if (roulett) roulett->SetActive(state);
    if (next) next->SetActive(!state);
    if (state || !UIManager::Instance) return;
    // No roulette: the plain reward is credited and shown at once.
    UIManager::Instance->OnNextButtonCalculations();
    UIManager::Instance->DrawCoins();
}
