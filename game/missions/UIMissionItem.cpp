/*
 * Shows one quest by comparing its stored counter with lastValue, the count the window last
 * displayed. UpdateBar plays the difference only while the window is open, then moves lastValue up
 * and saves the set, so progress made elsewhere waits to be seen. It also marks a quest completed,
 * as does Skip after an ad; paying is left to UIDailyMissions, which sets rewarded.
 */
#include "game/missions/UIMissionItem.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/flow/GameManager.h"
#include "game/localization/LocalizationManager.h"
#include "game/missions/DailyMissions.h"
#include "game/missions/UIDailyMissions.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/UIAdButton.h"

namespace {

int32_t Counter(Prefs key) {
    AbstractSavesDataObject* s = GameManager::GameData ? GameManager::GameData->main.saves : nullptr;
    return s ? s->GetPref(key).AsInt() : 0;
}

// The counter does not begin at zero for a quest, so the start is subtracted: 43 shown with start
// 40 and value 10 reads "3/10".
std::string Progress(const Quest& q, int shown) {
    return std::to_string(shown - q.startValue) + "/" + std::to_string(q.value);
}

}  // namespace

void UIMissionItem::Init(DailyMissions& set, size_t index) {
    missions = &set;
    questIndex = index;
    Quest* q = quest();
    if (!q) return;
    // The authored name is a key of the language table; a name that is none shows as written.
    const std::string key = q->questDisplayName.value_or("");
    if (text) text->text = LocalizationManager::Word(key).value_or(key);
    if (addmoney) addmoney->text = "+" + std::to_string(q->reward);
}

// Looked up anew on each call because replacing the set could leave a stored Quest pointer
// dangling.
Quest* UIMissionItem::quest() const {
    if (!missions || !missions->quests || questIndex >= missions->quests->quests.size()) return nullptr;
    return &missions->quests->quests[questIndex];
}

bool UIMissionItem::IsCompleted() const { return quest() && quest()->completed; }
int UIMissionItem::GetReward() const { return quest() ? quest()->reward : 0; }
bool UIMissionItem::IsRewarded() const { return quest() && quest()->rewarded; }

void UIMissionItem::SetRewarded(bool value) {
    if (Quest* q = quest()) q->rewarded = value;
}

void UIMissionItem::UpdateBar(bool isOpenWindow, DailyMissions& set) {
    if (adCheck && !adCheck->IsCanSeeAd(false)) {
        StopCoroutine(checkAd);
        checkAd = gameObject().activeInHierarchy() ? StartCoroutine(PollAd()) : 0;
    }
    Quest* q = quest();
    if (!q || q->rewarded) return;
    const int32_t current = Counter(q->prefs);
    if (valueText) valueText->text = Progress(*q, q->lastValue);
    // A change found while the window is closed leaves bar and lastValue alone, which keeps the
    // animation for the next open call.
    if (current == q->lastValue) {
        if (bar) bar->fillAmount = q->CheckOld();
    } else if (isOpenWindow) {
        if (bar) {
            bar->fillAmount = q->CheckOld();
            engine::Tweens::DOFillAmount(*bar, q->Check(), 0.5f)->SetDelay(0.5f);
        }
        StartCoroutine(CountUp(q->lastValue, current));
        // Moved up at once, with the old value already handed to CountUp, so the next call does
        // not start the same count again.
        q->lastValue = current;
        set.Save();
    }
    if (q->Check() >= 1.0f) q->completed = true;
}

engine::Coroutine UIMissionItem::PollAd() {
    while (adCheck && !adCheck->IsCanSeeAd(false)) co_await engine::WaitForSeconds(0.2f);
}

engine::Coroutine UIMissionItem::CountUp(int from, int to) {
    co_await engine::WaitForSeconds(0.5f);
    int shown = from;
    while (shown < to) {
        const Quest* q = quest();
        if (!q) co_return;
        // The step shrinks with the goal: going from 2 to 7 of 10 takes five steps of 0.04 s. A
        // value of 0 counts as 1 to keep the division valid.
        co_await engine::WaitForSeconds(0.4f / static_cast<float>(q->value > 0 ? q->value : 1));
        // The set may have been replaced during the wait.
        q = quest();
        if (!q) co_return;
        ++shown;
        if (valueText) valueText->text = Progress(*q, shown);
    }
}

void UIMissionItem::Skip() {
    reciveAd = false;
    // The callbacks may run after the window has rebuilt its items, so they hold a handle and test
    // it.
    engine::Handle<UIMissionItem> self = this;
    AnalyticsManager::ShowRewardedAndInvokeCallbacks(
        "SKIP_QUEST",
        [self] {
            if (!self) return;
            if (self->skipBtn) self->skipBtn->gameObject().SetActive(false);
            self->reciveAd = true;
        },
        [self] {
            // Without the reward noted by the first callback, nothing is completed.
            if (!self || !self->reciveAd) return;
            if (Quest* q = self->quest()) q->completed = true;
            if (UIDailyMissions* list = self->GetComponentInParent<UIDailyMissions>(true)) list->UpdateVisual(true);
            if (self) self->reciveAd = false;
        });
}
