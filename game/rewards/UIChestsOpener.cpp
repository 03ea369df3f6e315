/*
 * Turns an opened chest into a reward card and then picks which buttons the player sees. The
 * generator's OnOpenChest event leads to OnOpen, which sets up the card, takes a key and lets
 * OpenBuyBtn decide from the saved key count and the number of opened chests. A rewarded ad
 * reports back through two callbacks, with reciveAd carrying the result from the first to the
 * second. Both ways out go through UIManager's NextAds.
 */
#include "game/rewards/UIChestsOpener.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/rewards/ChestOpener.h"
#include "game/rewards/ChestsGenerator.h"
#include "game/rewards/KeyChest.h"
#include "game/rewards/UIChestItem.h"
#include "game/rewards/UIKeyCounter.h"
#include "game/rewards/UIMoneyDisplay.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/AnalyticsManager.h"

namespace {
AbstractSavesDataObject* Store() { return GameManager::GameData ? GameManager::GameData->main.saves : nullptr; }
void Show(const engine::Handle<engine::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

UIChestsOpener::UIChestsOpener() : previewTexture(std::make_unique<engine::RenderTexture>(512, 512)) {}

// Defined here because the header only forward-declares RenderTexture, and the unique_ptr needs
// the full type to delete it.
UIChestsOpener::~UIChestsOpener() = default;

void UIChestsOpener::Start() {
    if (generator) generator->OnOpenChest.Add(engine::Bind(this, &UIChestsOpener::OnOpen));
    transform().SetLocalScale(engine::Vector3(1));
    if (moneyText)
        if (AbstractSavesDataObject* saves = Store())
            moneyText->text = UIMoneyDisplay::FormatNumber(saves->GetPref(Prefs::Points).AsInt());
}

// RemoveKey has to come before OpenBuyBtn, which reads the count from the saves: after the last
// key it must find 0 to offer more. The key is taken even when no card can be made.
void UIChestsOpener::OnOpen(KeyChest* chest) {
    if (chestItem && chest) {
        engine::GameObject& card = engine::Instantiate(*chestItem, cards ? cards.get() : &transform());
        if (auto* rt = card.GetComponent<engine::RectTransform>()) {
            const engine::Camera* camera = opener ? opener->camera.get() : nullptr;
            if (camera) {
                const engine::Vector3 at = camera->WorldToScreenPoint(chest->transform().position());
                rt->SetScreenPosition({at.x, at.y});
            }
        }
        card.SetActive(true);
        if (auto* item = card.GetComponent<UIChestItem>()) {
            // Filled in before Init, so the card has its targets when its reward starts. The cards
            // share this one texture by raw pointer; the opener owns it.
            item->texture = previewTexture.get();
            item->moneyIcon = moneyIcon;
            item->moneyText = moneyText;
            item->Init(chest->rewardType);
        }
    }
    if (UIKeyCounter::Instance) UIKeyCounter::Instance->RemoveKey();
    OpenBuyBtn();
}

void UIChestsOpener::OpenBuyBtn() {
    AbstractSavesDataObject* saves = Store();
    const int keys = saves ? saves->GetPref(Prefs::KeysCount).AsInt() : 0;
    const int opened = generator ? generator->opened : 0;
    // Nine open chests outrank the key count: 9 opened with 2 keys left shows next, while 4 opened
    // with 0 keys offers the ad.
    if (opened >= 9) {
        Show(next, true);
        Show(noThanks, false);
        Show(buyKeys, false);
        Show(counter, false);
        // Cancels a pending ShowNoThanksLater, which would bring the no-thanks button back beside
        // next.
        StopAllCoroutines();
    } else if (keys != 0) {
        Show(counter, true);
    } else {
        StopAllCoroutines();
        Show(buyKeys, true);
        Show(counter, false);
        StartCoroutine(ShowNoThanksLater());
    }
}

engine::Coroutine UIChestsOpener::ShowNoThanksLater() {
    co_await engine::WaitForSeconds(3.0f);
    Show(noThanks, true);
}

void UIChestsOpener::GetKeys() {
    reciveAd = false;
    // The callbacks hold a handle, not this, so they do nothing once the component is gone.
    engine::Handle<UIChestsOpener> self = this;
    AnalyticsManager::ShowRewardedAndInvokeCallbacks(
        "GET_KEYS",
        [self] {
            if (self) self->reciveAd = true;
        },
        [self] {
            if (self) self->OnRewardHidden();
        });
}

// Without a reward, no-thanks appears at once instead of after the three-second wait. With one,
// ActiveKeys(2) lights slots 0 and 1, which fits because the ad is offered at a count of 0.
void UIChestsOpener::OnRewardHidden() {
    StopAllCoroutines();
    if (!reciveAd) {
        Show(noThanks, true);
        Show(buyKeys, false);
        return;
    }
    reciveAd = false;
    if (AbstractSavesDataObject* saves = Store()) {
        saves->AddToPref(Prefs::KeysCount, PrefValue(2));
        saves->Save();
    }
    engine::Log::Info("Chest keys from an ad");
    if (UIKeyCounter::Instance) UIKeyCounter::Instance->ActiveKeys(2);
    Show(noThanks, false);
    Show(buyKeys, false);
    Show(counter, true);
}

// Leaving this way gives up the saved keys, unlike Next.
void UIChestsOpener::NoThanks() {
    if (AbstractSavesDataObject* saves = Store()) {
        saves->SetPref(Prefs::KeysCount, PrefValue(0));
        saves->Save();
    }
    if (UIKeyCounter::Instance) UIKeyCounter::Instance->isKeyAdded = false;
    if (UIManager::Instance) UIManager::Instance->NextAds(noThanks ? noThanks->GetComponent<engine::Button>() : nullptr);
}

void UIChestsOpener::Next() {
    // The keys left over stay; the screen's own key fills are no key earned in a level.
    if (UIKeyCounter::Instance) UIKeyCounter::Instance->isKeyAdded = false;
    if (UIManager::Instance) UIManager::Instance->NextAds(next ? next->GetComponent<engine::Button>() : nullptr);
}
