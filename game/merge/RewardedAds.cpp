#include "game/merge/RewardedAds.h"

namespace RewardedAds {

// No ad network yet: nothing is ever ready and a request closes at once without reward.
bool IsReady() { return false; }

void Show(const std::string&, std::function<void()>, std::function<void()> onRewardHid) {
    if (onRewardHid) onRewardHid();
}

}  // namespace RewardedAds
