/*
 * Both functions pass straight through to AnalyticsManager and keep no state; the callbacks are
 * moved on, so nothing here holds them afterwards.
 */
#include "game/merge/RewardedAds.h"

#include "game/services/AnalyticsManager.h"

namespace RewardedAds {

bool IsReady() { return AnalyticsManager::RewardedIsReady(); }

void Show(const std::string& placement, std::function<void()> onRewardRecieved, std::function<void()> onRewardHid) {
    AnalyticsManager::ShowRewardedAndInvokeCallbacks(placement, std::move(onRewardRecieved), std::move(onRewardHid));
}

}  // namespace RewardedAds
