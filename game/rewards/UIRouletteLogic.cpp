/*
 * Runs the win window's reward wheel, from picking a layout to paying out. While the needle
 * swings, each tween update maps its angle to a sector and refreshes the amount on the ad button.
 * A button press stops the needle, so the sector stays fixed while an ad plays. Both outcomes then
 * draw the coins, hide the wheel and call OnNextButtonCalculations, but a watched ad first raises
 * the level's multiply. _playerPressedSomeButton keeps a second press from paying again.
 */
#include "game/rewards/UIRouletteLogic.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/NonAllocString.h"
#include "game/flow/UIManager.h"
#include "game/services/AnalyticsManager.h"

namespace {
int32_t BaseReward() { return GameManager::CurrentLevel ? GameManager::CurrentLevel->RewardCoins() : 0; }
void Show(const engine::Handle<engine::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

// Both bounds are strict: with sectors 0 to 60 and 60 to 120, an angle of exactly 60 gives null.
// Where sectors overlap, the earlier one in the list wins.
const Sector* UIRouletteLogic::SectorAt(const std::vector<Sector>& sectors, float z) {
    for (const Sector& s : sectors)
        if (s.leftAngle < z && z < s.rightAngle) return &s;
    return nullptr;
}

float UIRouletteLogic::Factor(SectorType type) {
    switch (type) {
        case SectorType::X2: return 2;
        case SectorType::X3: return 3;
        case SectorType::X4: return 4;
        case SectorType::Chest: return 1;
    }
    return 1;
}

// A base of 100 on X3 gives 300. Chest is handled apart because its factor of 1 would otherwise
// pay the plain reward.
int32_t UIRouletteLogic::MultipliedReward(int32_t base, SectorType type) {
    return type == SectorType::Chest ? 0 : base * static_cast<int32_t>(Factor(type));
}

const std::vector<Sector>& UIRouletteLogic::Shown() const {
    if (selectedVariant == 5) return variant5sectors;
    if (selectedVariant == 6) return variant6sectors;
    return variant4sectors;
}

void UIRouletteLogic::OnEnable() {
    Show(variant4GM, false);
    Show(variant5GM, false);
    Show(variant6GM, false);
    const float v = engine::Random::value();
    // Splits the range into near thirds: 0.2 picks 4, 0.5 picks 5 and 0.9 picks 6.
    selectedVariant = v <= 0.33f ? 4 : v <= 0.66f ? 5 : 6;
    Show(selectedVariant == 4 ? variant4GM : selectedVariant == 5 ? variant5GM : variant6GM, true);
    // Gives the ad button an amount before the needle's first update.
    if (!Shown().empty()) sectorType = Shown().front().sectorType;

    StartCoroutine(ShowNoThanksLater());
    ChangeRouletteButton(sectorType);

    if (pointerParent) {
        engine::Transform& needle = pointerParent->transform();
        const engine::Vector3 e = needle.localEulerAngles();
        // OnEnable can run again, and an old endless tween would go on turning the same needle.
        if (rotationTween) rotationTween->Kill();
        rotationTween = engine::Tweens::DOLocalRotate(needle, {e.x, e.y, 180.0f}, engine::Random::Range(0.9f, 1.4f));
        // The callback holds a bare this and the loop has no end, so OnDestroy must kill the
        // tween.
        rotationTween->SetLoops(-1, engine::LoopType::Yoyo).OnUpdate([this] { UpdateSector(); });
    }
    if (text) text->text = NonAllocString::instance().Append(BaseReward()).Append(" <sprite=15>").ToString();
}

void UIRouletteLogic::OnDestroy() { StopRotation(); }

engine::Coroutine UIRouletteLogic::ShowNoThanksLater() {
    // The scale is read once, at the start: 2 s at a time scale of 1, 1 s at 0.5.
    co_await engine::WaitForSeconds(2.0f * engine::Time::timeScale());
    if (!noThanksBtn) co_return;
    engine::Transform& t = noThanksBtn->transform();
    t.SetLocalScale(engine::Vector3(0));
    noThanksBtn->SetActive(true);
    engine::Tweens::DOScale(t, 1.0f, 0.5f);
}

void UIRouletteLogic::UpdateSector() {
    if (!pointerParent) return;
    const float z = pointerParent->transform().localEulerAngles().z;
    const Sector* s = SectorAt(Shown(), z);
    // Between sectors the last type is kept, and the label is rebuilt only on a change, not every
    // frame.
    if (s && s->sectorType != sectorType) {
        sectorType = s->sectorType;
        ChangeRouletteButton(sectorType);
    }
}

int32_t UIRouletteLogic::ChangeRouletteButton(SectorType type) {
    const int32_t amount = MultipliedReward(BaseReward(), type);
    if (buttonText) buttonText->text = NonAllocString::instance().Append(amount).Append(" <sprite=15>").ToString();
    return amount;
}

void UIRouletteLogic::StopRotation() {
    if (rotationTween) rotationTween->Kill();
}

// StopRotation comes last but serves both paths; after it sectorType no longer follows the needle,
// and OnRewardHidden pays by that value.
void UIRouletteLogic::GetRewardButtons(bool playAd) {
    if (_playerPressedSomeButton) return;
    if (playAd)
        PlayAD();
    else
        NoAd();
    StopRotation();
}

void UIRouletteLogic::PlayAD() {
    if (_playerPressedSomeButton) return;
    _playerPressedSomeButton = true;
    reciveAd = false;
    // The ad may close after this scene is gone (a reload): the handle then reads empty.
    engine::Handle<UIRouletteLogic> self(this);
    AnalyticsManager::ShowRewardedAndInvokeCallbacks(
        "GET_BONUS",
        [self] {
            if (self) self->OnRewardRecieved();
        },
        [self] {
            if (self) self->OnRewardHidden();
        });
}

void UIRouletteLogic::OnRewardRecieved() { reciveAd = true; }

void UIRouletteLogic::OnRewardHidden() {
    if (!reciveAd) {
        // No ad, closed early or failed: the plain reward, as the no-thanks button gives it.
        _playerPressedSomeButton = false;
        engine::Button* noThanks = noThanksBtn ? noThanksBtn->GetComponent<engine::Button>() : nullptr;
        if (noThanks)
            noThanks->Click();
        else
            GetRewardButtons(false);
        return;
    }
    // The amount is taken before multiply is raised below. With a base of 100 on X3, 300 coins are
    // drawn and multiply goes from 1 to 3; a chest draws 0 and leaves multiply as it was.
    const int32_t amount = ChangeRouletteButton(sectorType);
    if (UIManager::Instance) UIManager::Instance->DrawCoins(amount);
    HideParent();
    if (LevelManager* level = GameManager::CurrentLevel.get()) level->multiply *= Factor(sectorType);
    Show(nextBtn, true);
    reciveAd = false;
    if (UIManager::Instance) UIManager::Instance->OnNextButtonCalculations();
}

// Draws the base reward and leaves the level's multiply alone.
void UIRouletteLogic::NoAd() {
    if (_playerPressedSomeButton) return;
    _playerPressedSomeButton = true;
    if (UIManager::Instance) UIManager::Instance->DrawCoins(BaseReward());
    HideParent();
    Show(nextBtn, true);
    if (UIManager::Instance) UIManager::Instance->OnNextButtonCalculations();
}

void UIRouletteLogic::HideParent() {
    if (engine::Transform* parent = transform().parent()) parent->gameObject().SetActive(false);
}
