#pragma once
#include <functional>
#include <string>

// The board's way to the rewarded-ad gateway (placements "BUY_UNIT", "BUY_EXTENSION").
namespace RewardedAds {
bool IsReady();
// The gateway reports the ad hidden at once when it cannot show one.
void Show(const std::string& placement, std::function<void()> onRewardRecieved, std::function<void()> onRewardHid);
}  // namespace RewardedAds
