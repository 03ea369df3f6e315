#include "content/EndBanner.h"

#include <string>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRaycaster.h"
#include "game/battle/CameraFollow.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIAnimate.h"
#include "game/flow/UIManager.h"
#include "game/localization/LocalizationManager.h"

namespace content {

namespace {
bool Showing(const engine::Handle<engine::GameObject>& w) { return w && w->activeSelf(); }

// The end windows' dimmers take touches, so only a press on something that handles it counts.
bool PressedAButton() {
    const engine::Vector3 p = engine::Input::mousePosition();
    for (engine::Graphic* g : engine::UIRaycaster::RaycastAll({p.x, p.y})) {
        for (engine::Transform* t = &g->transform(); t; t = t->parent())
            for (const auto& c : t->gameObject().Components())
                if (dynamic_cast<engine::PointerHandler*>(c.get()) && c->enabled()) return true;
        break;
    }
    return false;
}
}  // namespace

void EndBanner::Start() {
    // The number the player reads is the completed-levels count as the level was loaded.
    const auto word = LocalizationManager::Word("level");
    if (levelText) levelText->text = (word && !word->empty() ? *word : "Level") + " " + std::to_string(GameManager::currentLevelNumber);
}

void EndBanner::Update() {
    UpdateStart();
    UpdateEnd();
}

void EndBanner::UpdateStart() {
    LevelManager* level = GameManager::CurrentLevel.get();
    if (begin == Begin::Pressed) {
        // As the start button does: the stage follows one frame after the crews were found.
        if (level) level->gameStage = LevelManager::GameStage::Game;
        begin = Begin::Done;
    }
    const bool waiting = tapToStart && level && level->gameStage == LevelManager::GameStage::Merge &&
                         GameManager::GameStage == GameStage::Game && begin == Begin::Waiting;
    if (startHint && startHint->activeSelf() != (waiting && manual)) {
        startHint->SetActive(waiting && manual);
        if (auto* pulse = startHint->GetComponent<UIAnimate>()) {
            if (waiting && manual) pulse->PlayForward();
            else pulse->PlayBackward();
        }
    }
    if (!waiting || !manual || !engine::Input::GetMouseButtonDown(0)) return;
    // A tap on a button of the canvas is that button's.
    if (engine::EventSystem::pressStartedOverUI()) return;
    if (CameraFollow::Instance) CameraFollow::Instance->SetMode(CameraMode::Player);
    level->InitMans();
    begin = Begin::Pressed;
}

void EndBanner::UpdateEnd() {
    UIManager* ui = UIManager::Instance.get();
    if (!ui) return;
    const bool won = Showing(ui->winUI);
    const bool lost = Showing(ui->deathUI);
    // A loss draws its halved reward itself; a win shows the plain reward the next step pays.
    if (won && ui->coinsAdd && !ui->coinsAdd->activeSelf()) ui->DrawCoins();
    if (coinsText) coinsText->text = ui->coinsText;
    if (!won && !lost) {
        shownFor = 0;
        return;
    }
    shownFor += engine::Time::unscaledDeltaTime();
    if (!manual || settled || shownFor < kTapDelay || !engine::Input::GetMouseButtonDown(0)) return;
    if (PressedAButton()) return;
    settled = true;
    if (won) {
        ui->OnNextButtonCalculations();
        ui->NextLevel();
    } else {
        ui->Restart();
    }
}

}  // namespace content
