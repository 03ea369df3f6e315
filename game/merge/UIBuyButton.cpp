/*
 * Keeps the buy button's label and colour in step with the coins, the price, room on the board and
 * whether an ad is ready. Purchases, merges and language changes all lead to UpdateText, which
 * lets MoneyCheck choose label and colour from the coins and then corrects them for the board.
 * While coins are short and no ad is ready, a polling coroutine waits for one and then runs the
 * same refresh.
 */
#include "game/merge/UIBuyButton.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/localization/LocalizationManager.h"
#include "game/merge/Merger.h"
#include "game/merge/RewardedAds.h"
#include "game/save/AbstractSavesDataObject.h"

namespace {

int Points() {
    GameDataObject* config = GameManager::GameData;
    return config && config->main.saves ? config->main.saves->GetPref(Prefs::Points).AsInt() : 0;
}

int Cost() {
    const Merger* board = Merger::Instance.get();
    // Without a board a price of 100 stands in.
    return board ? board->UnitCost() : 100;
}

const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

}  // namespace

void UIBuyButton::Awake() {
    RegisterUpdate();
    Instance = this;
    // Taken before any fade begins, since this is the colour the button returns to when buying is
    // possible.
    if (buyBtn) buyBtnStartColor = buyBtn->color;
    if (Merger* board = Merger::Instance.get()) {
        board->OnByUnit.Add(engine::Bind(this, &UIBuyButton::UpdateText));
        board->OnMerge.Add(engine::Bind(this, &UIBuyButton::UpdateText));
    } else {
        // With no board the button hides itself, and StartObject then starts no coroutine.
        gameObject().SetActive(false);
    }
    LocalizationManager::OnChangeLanguage.Add(engine::Bind(this, &UIBuyButton::UpdateTextInt));
}

void UIBuyButton::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
    LocalizationManager::OnChangeLanguage.Remove(engine::Bind(this, &UIBuyButton::UpdateTextInt));
}

void UIBuyButton::StartObject() {
    if (gameObject().activeInHierarchy()) StartCoroutine(FirstUpdate());
}

engine::Coroutine UIBuyButton::FirstUpdate() {
    co_await engine::NextFrame();
    UpdateText();
}

std::string UIBuyButton::Buy() const { return LocalizationManager::Word("buy").value_or("Buy"); }

void UIBuyButton::ColourTo(engine::Color c) {
    if (!buyBtn) return;
    // The previous fade is stopped first; otherwise a fade to grey and one back could both write
    // the colour in the same frames.
    engine::Tweens::Kill(buyBtn.get());
    engine::Handle<engine::Image> image = buyBtn;
    engine::Tweens::To([image] { return image ? image->color : engine::Color{}; },
                       [image](engine::Color v) {
                           if (image) image->color = v;
                       },
                       c, 0.2f)
        ->SetTarget(buyBtn.get())
        .SetLink(buyBtn->gameObject());
}

void UIBuyButton::SetGray() { ColourTo(kGrey); }

void UIBuyButton::MoneyCheck(int money) {
    const int price = Cost();
    if (money < price) {
        // At a price of 100, 60 coins show the word with sprite 14 and no number, while exactly
        // 100 coins show "Buy 100" with sprite 15.
        if (text) text->text = Buy() + " <sprite=14>";
        // The colour is left alone here; UpdateText restores it if the board has room.
        if (RewardedAds::IsReady()) return;
        SetGray();
        // Ends an earlier poll, so repeated refreshes do not pile up several at once.
        StopAllCoroutines();
        if (gameObject().activeInHierarchy()) StartCoroutine(AvailabilityPoll());
        return;
    }
    if (text) text->text = Buy() + " " + std::to_string(price) + "<sprite=15>";
    ColourTo(buyBtnStartColor);
}

void UIBuyButton::UpdateText() {
    const int money = Points();
    MoneyCheck(money);
    Merger* board = Merger::Instance.get();
    // Room on the board and a ready ad bring the normal colour back even when the coins are short.
    if (board && board->IsCanPlaceUnit()) {
        if (RewardedAds::IsReady()) ColourTo(buyBtnStartColor);
        else if (money >= Cost()) MoneyCheck(money);
        return;
    }
    // A full or absent board has the last word: the label returns to the price, even over an ad
    // offer just set, and the button greys however many coins there are.
    if (text) text->text = Buy() + " " + std::to_string(Cost()) + "<sprite=15>";
    SetGray();
}

void UIBuyButton::UpdateTextInt(int32_t) { UpdateText(); }

engine::Coroutine UIBuyButton::AvailabilityPoll() {
    while (!RewardedAds::IsReady()) co_await engine::WaitForSeconds(0.2f);
    UpdateText();
}
