/*
 * Turns presses on the merge and battle panels into calls on the board, the level and the saver.
 * Buying takes the coin path when the points cover the cost and otherwise goes through a rewarded
 * ad, whose two callbacks share the reciveAd flag. Starting the battle hands control from the
 * board to the level and switches the game stage one frame later.
 */
#include "game/merge/UIButtons.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/battle/Bastion.h"
#include "game/battle/BombAdder.h"
#include "game/battle/BulletSelector.h"
#include "game/battle/CameraFollow.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/merge/Merger.h"
#include "game/merge/RewardedAds.h"
#include "game/merge/SaveLoad.h"
#include "game/save/AbstractSavesDataObject.h"

namespace {

int Points() {
    GameDataObject* config = GameManager::GameData;
    return config && config->main.saves ? config->main.saves->GetPref(Prefs::Points).AsInt() : 0;
}

}  // namespace

void UIButtons::BuyUnit() {
    Merger* board = Merger::Instance.get();
    // A full board stops the purchase before any coins or ad are involved.
    if (!board || !board->IsCanPlaceUnit()) return;
    if (Points() >= board->UnitCost()) {
        board->AddUnit(false);
        return;
    }
    // With too few coins and no ad ready the press has no effect.
    if (!RewardedAds::IsReady()) return;
    // Reset before each ad, so a reward left over from an earlier one cannot pay for this one.
    reciveAd = false;
    if (buyButton) buyButton->interactable = false;
    // The callbacks may run after this panel is gone; they test the handle before touching it.
    engine::Handle<UIButtons> self = this;
    RewardedAds::Show(
        "BUY_UNIT",
        [self] {
            if (self) self->reciveAd = true;
        },
        [self] {
            if (!self) return;
            if (self->reciveAd) {
                // The archer is added when the ad closes, not when the reward is reported. An ad
                // closed early adds nothing, yet the button becomes pressable again either way.
                if (Merger::Instance) Merger::Instance->AddUnit(true);
                self->reciveAd = false;
            }
            if (self->buyButton) self->buyButton->interactable = true;
        });
}

void UIButtons::StartGame() {
    LevelManager* level = GameManager::CurrentLevel.get();
    Merger* board = level && level->player ? level->player->GetComponent<Merger>() : nullptr;
    // An empty crew could neither shoot nor fall, so the battle would never end.
    if (board && board->GetUnitsCount() == 0 && !board->selectedUnit) {
        engine::Log::Warning("Fight: no archer on the board; buy one first");
        return;
    }
    if (CameraFollow::Instance) CameraFollow::Instance->SetMode(CameraMode::Player);
    if (board) board->SetEnabled(false);
    if (!level) return;
    // The crews are set up first; the stage becomes Game only on the next frame.
    level->InitMans();
    StartCoroutine(StageAfterFrame());
}

engine::Coroutine UIButtons::StageAfterFrame() {
    co_await engine::NextFrame();
    if (LevelManager* level = GameManager::CurrentLevel.get()) level->gameStage = LevelManager::GameStage::Game;
}

void UIButtons::ChangeSelection(int i) {
    LevelManager* level = GameManager::CurrentLevel.get();
    // Switching works only in the player's view on the player's turn.
    if (!level || !CameraFollow::Instance || CameraFollow::Instance->GetMode() != CameraMode::Player ||
        level->turn != LevelManager::Turn::Player)
        return;
    // Index 1 needs at least one bomb left; indices other than 0 and 1 are ignored.
    if (!(i == 0 || (i == 1 && BombAdder::BombsCount > 0))) return;
    BulletSelector* selector = level->player ? level->player->GetComponent<BulletSelector>() : nullptr;
    if (!selector) return;
    selector->SetBullet(selector->GetBullet() == 1 && i == 1 ? 0 : 1);
}

void UIButtons::SaveUnits() {
    // Started on the saver itself, so the coroutine belongs to that component and not to this
    // panel.
    if (SaveLoad::Instance) SaveLoad::Instance->StartCoroutine(SaveLoad::Instance->SaveProcess());
}
