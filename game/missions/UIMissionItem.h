#pragma once
#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class DailyMissions;
class UIAdButton;
class UIMissionCoinExplode;
struct Quest;

// One quest of the missions window: label, progress bar and text, reward, and a skip button
// that completes the quest for a rewarded ad.
class UIMissionItem final : public engine::Component {
public:
    engine::Handle<engine::Text> text;
    engine::Handle<engine::Text> valueText;
    engine::Handle<engine::Text> addmoney;
    engine::Handle<engine::Image> bar;
    engine::Handle<engine::Button> skipBtn;
    engine::Handle<UIAdButton> adCheck;
    engine::CoroutineId checkAd = 0;
    bool reciveAd = false;
    engine::Handle<UIMissionCoinExplode> explode;  // the item's own coin burst

    // Shows quest `index` of the set; the window rebuilds its items whenever the set is replaced.
    void Init(DailyMissions& set, size_t index);
    void UpdateBar(bool isOpenWindow, DailyMissions& set);
    void Skip();

    Quest* quest() const;  // nothing once the set no longer has it
    bool IsCompleted() const;
    int GetReward() const;
    void SetRewarded(bool value);
    bool IsRewarded() const;

private:
    engine::Coroutine PollAd();
    engine::Coroutine CountUp(int from, int to);

    engine::Handle<DailyMissions> missions;
    size_t questIndex = 0;
};
