/*
 * Prices the next archer from the stored purchase count, taking missing game data or saves as zero
 * purchases. With costs {10, 20, 30}, count 1 costs 20 and count 5 costs 30.
 */
#include "game/merge/CostList.h"

#include "game/flow/GameManager.h"
#include "game/save/AbstractSavesDataObject.h"

int CostList::GetCost(const std::vector<int>& table, int buyCount) {
    if (table.empty()) return 100;
    const int n = static_cast<int>(table.size());
    // A negative count (a damaged save) prices like the first purchase.
    if (buyCount < 0) return table.front();
    return buyCount <= n - 1 ? table[static_cast<size_t>(buyCount)] : table.back();
}

int CostList::GetCost() const {
    GameDataObject* config = GameManager::GameData;
    const int b = config && config->main.saves ? config->main.saves->GetPref(Prefs::BuyCount).AsInt() : 0;
    return GetCost(cost, b);
}
