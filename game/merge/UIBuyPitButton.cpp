/*
 * Shows the pit button while it applies and trades a watched ad for the next pit. The reward
 * callback only sets a flag; the pit opens when the ad is hidden.
 */
#include "game/merge/UIBuyPitButton.h"

#include "game/battle/CameraFollow.h"
#include "game/merge/Merger.h"
#include "game/merge/RewardedAds.h"
#include "game/merge/UIBuyButton.h"


void UIBuyPitButton::FixedUpdate() {
    if (!button) return;
    const bool show = Merger::Instance && Merger::Instance->buyButtonActive && CameraFollow::Instance &&
                      CameraFollow::Instance->GetMode() == CameraMode::Merge;
    // SetActive is called only on a change, not on each fixed step.
    if (button->activeSelf() != show) button->SetActive(show);
}

void UIBuyPitButton::Buy() {
    reciveAd = false;
    engine::Handle<UIBuyPitButton> self = this;
    RewardedAds::Show(
        "BUY_EXTENSION",
        [self] {
            if (self) self->reciveAd = true;
        },
        [self] {
            if (self && self->reciveAd) self->Open();
        });
}

void UIBuyPitButton::Open() {
    Merger* board = Merger::Instance.get();
    if (!board) return;
    board->NextPit();
    if (OnOpened) OnOpened();
    // Cleared after the pit has opened, so the next FixedUpdate hides the button. The buy label is
    // refreshed last because it depends on whether the board has room.
    board->buyButtonActive = false;
    if (UIBuyButton::Instance) UIBuyButton::Instance->UpdateText();

}
