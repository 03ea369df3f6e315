/*
 * Builds one item per quest and turns finished quests into money. Init has to run again when the
 * set changes, since items refer to quests by index; UpdateVisual then refreshes the items and,
 * with the window open, claims the finished ones. Claiming marks and pays at once, while Animate
 * plays the flight to the chest and afterwards asks UIChest to update, which is where the set's
 * own reward is paid.
 */
#include "game/missions/UIDailyMissions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/flow/GameManager.h"
#include "engine/ui/Image.h"
#include "game/flow/WindowAnimations.h"
#include "game/merge/UIBuyButton.h"
#include "game/missions/DailyMissions.h"
#include "game/missions/UIChest.h"
#include "game/missions/UIMissionCoinExplode.h"
#include "game/missions/UIMissionItem.h"
#include "game/save/AbstractSavesDataObject.h"

void UIDailyMissions::Init() {
    if (holder)
        for (engine::Transform* child : holder->Children()) engine::Runtime::Destroy(child->gameObject());
    items.clear();
    if (timer) timer->SetActive(false);
    if (!missions || !missions->quests || !item || !holder) return;
    // Starts true, so a set without quests also opens the chest and shows the timer.
    bool allDone = true;
    for (size_t i = 0; i < missions->quests->quests.size(); ++i) {
        engine::GameObject& copy = engine::Instantiate(*item, &*holder);
        auto* shown = copy.GetComponent<UIMissionItem>();
        if (!shown) continue;
        shown->Init(*missions, i);
        // The item's coins fly where the chest's do: the window's coin counter.
        if (shown->explode && UIChest::Instance && UIChest::Instance->explode) {
            shown->explode->coin = UIChest::Instance->explode->coin;
            shown->explode->coinsCounter = UIChest::Instance->explode->coinsCounter;
        }
        copy.SetActive(!shown->IsCompleted());
        allDone = allDone && shown->IsCompleted();
        items.emplace_back(shown);
    }
    if (!allDone) return;
    if (UIChest::Instance) UIChest::Instance->OpenWithoutAnimation();
    if (timer) timer->SetActive(true);
}

void UIDailyMissions::UpdateVisual(bool checkComplete) {
    if (!missions) return;
    const bool open = window && window->isShowed;
    for (const auto& handle : items) {
        if (!handle) continue;
        UIMissionItem& i = *handle;
        i.UpdateBar(open, *missions);
        // Items that Init hid because they were done stay out, and with the window closed nothing
        // is claimed: the quest waits for a later call while it is open.
        if (!checkComplete || !i.IsCompleted() || i.IsRewarded() || !i.gameObject().activeSelf() || !open) continue;
        i.SetRewarded(true);
        missions->Save();
        if (i.explode) i.explode->ExplodeCoins();
        if (AbstractSavesDataObject* saves = GameManager::GameData ? GameManager::GameData->main.saves : nullptr)
            saves->AddToPref(Prefs::Points, PrefValue(i.GetReward()));
        if (UIBuyButton::Instance) UIBuyButton::Instance->UpdateText();
        StartCoroutine(Animate(handle));
    }
}

engine::Coroutine UIDailyMissions::Animate(engine::Handle<UIMissionItem> claimed) {
    if (closeBtn) closeBtn->interactable = false;
    if (verticalGroup) verticalGroup->Rebuild();
    co_await engine::WaitForSeconds(2.0f);
    if (!claimed) co_return;
    // Layout is off during the flight; otherwise the group could move the remaining items as soon
    // as this one leaves the list.
    if (verticalGroup) verticalGroup->SetEnabled(false);
    engine::GameObject& o = claimed->gameObject();
    auto* rt = o.GetComponent<engine::RectTransform>();
    engine::Transform* list = holder ? holder->parent() : nullptr;
    if (rt && list) {
        // Changing parent and anchors would shift the item, so its screen position is taken before
        // and put back after.
        const engine::Vector2 screen = rt->screenPosition();
        o.transform().SetParent(list, false);
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->SetScreenPosition(screen);
        o.transform().SetLocalScale({1, 1, 1});
        if (chest) engine::Tweens::DOAnchorPos(*rt, chest->anchoredPosition, 0.5f);
        engine::Tweens::DOScale(o.transform(), 0.001f, 0.6f);
        engine::Tweens::DOLocalRotate(o.transform(), engine::Vector3(0, 0, -90), 0.8f);
    }
    // Matches the 0.5 s move; the item is hidden before the longer shrink and turn would end.
    co_await engine::WaitForSeconds(0.5f);
    if (claimed) claimed->gameObject().SetActive(false);
    // With several quests claimed in one pass, the first flight to land already counts them all;
    // later ones get 0 once the chest has paid.
    const int n = UIChest::Instance && missions ? UIChest::Instance->UpdateBar(*missions) : 0;
    if (n == static_cast<int>(items.size()) && timer) timer->SetActive(true);
    if (verticalGroup) verticalGroup->SetEnabled(true);
    if (closeBtn) closeBtn->interactable = true;
}
