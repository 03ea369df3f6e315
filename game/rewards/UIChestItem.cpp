/*
 * Shows what an opened chest gave and hands it over. Init picks one of two paths: coins go through
 * InitCoins and CoinSequence, which flies the icons to the money counter and credits the save,
 * while a skin is added at once and SkinSequence only shows it. A mult of -1 marks a skin card,
 * and Start reads it too, so Init has to come before Start. The flag owed is true from InitCoins
 * until Pay, which lets OnDestroy settle a payment the sequence did not reach. Both sequences end
 * by destroying the card.
 */
#include "game/rewards/UIChestItem.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/rewards/ChestsGenerator.h"
#include "game/rewards/UIMoneyDisplay.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/skins/BastionSkinsManager.h"
#include "game/skins/SkinsViewer.h"

namespace {
AbstractSavesDataObject* Store() { return GameManager::GameData ? GameManager::GameData->main.saves : nullptr; }

void Pulse(engine::Transform& t) {
    engine::Tweens::Kill(&t);
    // A killed pulse may stop at an in-between size; resetting to 1 keeps repeated pulses from
    // adding up.
    t.SetLocalScale(engine::Vector3(1));
    engine::Tweens::DOPunchScale(t, engine::Vector3(0.3f), 0.2f, 6, 1);
}
}  // namespace

void UIChestItem::Awake() { transform().SetLocalScale(engine::Vector3(0)); }

void UIChestItem::Start() {
    // A skin card grows on its own, to fill the screen.
    if (mult != -1) engine::Tweens::DOScale(transform(), 1.0f, 0.2f);
}

void UIChestItem::OnDestroy() {
    // Leaving the screen before the coins landed still pays them.
    if (owed) Pay();
}

int32_t UIChestItem::Coins() const {
    const LevelManager* level = GameManager::CurrentLevel.get();
    // Fractions are dropped: 55 coins at a multiplier of 1.5 make 82.5 and pay 82. The label and
    // the payment both use this method, so they agree.
    return static_cast<int32_t>(std::trunc((level ? level->rewardCoins : 0.0f) * mult));
}

void UIChestItem::Init(RewardType type) {
    mult = type == RewardType::MoneyX2 ? bonus3 : type == RewardType::MoneyX1_5 ? bonus2 : type == RewardType::MoneyX1 ? bonus1 : -1;
    const auto index = static_cast<size_t>(type);
    // The numeric value of RewardType is the index, so icons must follow the order of the enum,
    // Skin first.
    if (index < icons.size() && icons[index].rewardObject) icons[index].rewardObject->SetActive(true);
    if (mult != -1) {
        InitCoins(type);
        return;
    }
    const ChestsGenerator* generator = ChestsGenerator::Instance.get();
    const int id = generator ? generator->tower : -1;
    BastionSkinsManager* skins = BastionSkinsManager::Instance.get();
    if (id < 0 || !skins) {
        // Every skin is owned already: the skin chest pays the plain coins.
        mult = bonus1;
        InitCoins(RewardType::MoneyX1);
        return;
    }
    if (text) text->gameObject().SetActive(false);
    SkinsViewer* viewer = SkinsViewer::GetInstance();
    if (viewer) viewer->Init();
    // Called before the animation starts, so destroying the card early can't skip it.
    skins->AddSkin(id, true);
    engine::Log::Info("Chest skin " + std::to_string(id));
    if (viewer) viewer->RenderImage(id, texture);
    if (rawImage) rawImage->texture = texture;
    StartCoroutine(SkinSequence(id));
    if (auto* rt = GetComponent<engine::RectTransform>()) engine::Tweens::DOAnchorPos(*rt, {0, 0}, 0.5f)->SetLink(gameObject());
    // Grown to fill the width of the screen, not past it.
    engine::Tweens::DOScale(transform(), 3.5f, 1.0f);
    if (fader) {
        fader->gameObject().SetActive(true);
        // Takes the touches while the card is shown; SkinSequence turns this off again at the end.
        fader->raycastTarget = true;
        engine::Tweens::DOFade(*fader, 0.8f, 0.5f)->SetLink(gameObject());
    }
    if (particle) particle->gameObject().SetActive(true);
}

void UIChestItem::InitCoins(RewardType type) {
    owed = true;
    if (text) text->gameObject().SetActive(true);
    engine::Log::Info("Chest coins " + std::to_string(Coins()));
    StartCoroutine(CoinSequence(type));
}

engine::Coroutine UIChestItem::CoinSequence(RewardType type) {
    const int32_t coins = Coins();
    if (text) {
        // Read before the scale is zeroed, or the tween would have no size to grow back to.
        const engine::Vector3 designed = text->transform().localScale();
        text->transform().SetLocalScale(engine::Vector3(0));
        engine::Tweens::DOScale(text->transform(), designed, 0.5f);
        text->text = UIMoneyDisplay::FormatNumberToK(coins) + " <sprite=15>";
    }
    co_await engine::WaitForSeconds(0.5f);
    const auto index = static_cast<size_t>(type);
    if (index < icons.size()) {
        for (const auto& coin : icons[index].money) {
            if (!coin) continue;
            auto* rt = coin->GetComponent<engine::RectTransform>();
            if (!rt || !moneyIcon) {
                // Without an icon to fly to, the coin is dropped; the payment does not depend on
                // it.
                engine::Runtime::Destroy(coin->gameObject());
                continue;
            }
            coin->gameObject().SetActive(true);
            const float time = engine::Random::Range(0.2f, 2.0f);
            // The lambdas hold handles and test them, because the coin or the icon can be
            // destroyed in mid-flight.
            engine::Handle<engine::RectTransform> from = rt;
            engine::Handle<engine::RectTransform> to = moneyIcon;
            engine::Tweens::To([from] { return from ? from->screenPosition() : engine::Vector2(0); },
                               [from](engine::Vector2 v) {
                                   if (from) from->SetScreenPosition(v);
                               },
                               moneyIcon->screenPosition(), time)
                ->SetEase(engine::Ease::Linear)
                .SetLink(coin->gameObject());
            // A coin vanishes 0.1 s before its flight ends, together with a pulse of the counter
            // icon. The shortest flight, 0.2 s, still leaves a delay of 0.1 s.
            engine::Tweens::DelayedCall(std::max(0.0f, time - 0.1f), [from, to] {
                if (to) Pulse(to->transform());
                if (from) engine::Runtime::Destroy(from->gameObject());
            })->SetLink(coin->gameObject());
        }
    }
    // The credit runs while the coins fly.
    co_await engine::WaitForSeconds(1.5f);
    // Runs 0.5 + 1.5 = 2 s after the sequence began; the card then turns and shrinks for 0.4 s
    // before it goes.
    Credit();
    engine::TweenRef seq = engine::Tweens::Sequence();
    seq->Append(engine::Tweens::DOLocalRotate(transform(), {0, 0, 180}, 0.4f));
    seq->Join(engine::Tweens::DOScale(transform(), 0.001f, 0.4f));
    seq->SetLink(gameObject());
    co_await engine::WaitForSeconds(0.4f);
    engine::Runtime::Destroy(gameObject());
}

void UIChestItem::Pay() {
    // Cleared first, so the OnDestroy that follows doesn't pay a second time.
    owed = false;
    if (AbstractSavesDataObject* saves = Store()) {
        saves->AddToPref(Prefs::Points, PrefValue(Coins()));
        saves->Save();
    }
}

void UIChestItem::Credit() {
    Pay();
    // The balance is read after Pay, so the label includes the new coins.
    AbstractSavesDataObject* saves = Store();
    if (moneyText && saves) moneyText->text = UIMoneyDisplay::FormatNumber(saves->GetPref(Prefs::Points).AsInt());
    if (moneyIcon) Pulse(moneyIcon->transform());
}

engine::Coroutine UIChestItem::SkinSequence(int id) {
    co_await engine::NextFrame();
    float shown = 0;
    // Lasts about 5 s, summed from frame times. RenderImage runs again in each frame so that the
    // turns made by Rotate reach the texture.
    while (shown < 5) {
        if (SkinsViewer* viewer = SkinsViewer::GetInstance()) {
            viewer->RenderImage(id, texture);
            viewer->Rotate();
        }
        shown += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // The whole card goes, its preview, glow and dimmer with it.
    auto* group = GetComponent<engine::CanvasGroup>();
    if (!group) group = &gameObject().AddComponent<engine::CanvasGroup>();
    engine::Tweens::DOFade(*group, 0, 0.5f)->SetLink(gameObject());
    // Outlasts the 0.5 s fade, so the card has faded out by the time it is destroyed.
    co_await engine::WaitForSeconds(0.9f);
    if (fader) fader->raycastTarget = false;
    engine::Runtime::Destroy(gameObject());
}
