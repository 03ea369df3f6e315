#include "content/Moments.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/Arrow.h"
#include "game/battle/Arrowman.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/HitFeedback.h"
#include "game/flow/GameManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"
#include "engine/ui/Image.h"
#include "game/flow/WindowAnimations.h"
#include "game/merge/Merger.h"
#include "game/merge/UIButtons.h"
#include "game/services/AnalyticsManager.h"

namespace content {

namespace {

constexpr int kSettle = 60;  // frames for the camera and the windows' tweens to come to rest

engine::Vector2 ScreenAt(float fx, float fy) {
    return {static_cast<float>(engine::Screen::width) * fx, static_cast<float>(engine::Screen::height) * fy};
}

bool LevelUp() {
    return engine::SceneManager::ActiveSceneIndex() == GameManager::gameScene && GameManager::CurrentLevel &&
           UIManager::Instance;
}

bool Showing(const engine::Handle<engine::GameObject>& w) { return w && w->activeInHierarchy(); }

bool PlayersTurnToAim() {
    LevelManager* level = GameManager::CurrentLevel.get();
    Bastion* player = level ? level->Player() : nullptr;
    return player && level->gameStage == LevelManager::GameStage::Game && level->turn == LevelManager::Turn::Player &&
           player->enabled() && !player->IsThrowed && !player->Locker() && CameraFollow::Instance &&
           CameraFollow::Instance->GetMode() == CameraMode::Player;
}

// A hit's number is up and the camera sees it well inside the frame.
bool HitNumberInView() {
    const engine::Camera* cam = engine::Camera::main();
    if (!HitFeedback::Instance || !cam) return false;
    for (const engine::TextLabel* label : HitFeedback::Instance->gameObject().GetComponentsInChildren<engine::TextLabel>()) {
        const engine::Vector3 s = cam->WorldToScreenPoint(label->transform().position());
        const float w = static_cast<float>(engine::Screen::width), h = static_cast<float>(engine::Screen::height);
        if (s.z > 0 && s.x > 0.15f * w && s.x < 0.85f * w && s.y > 0.1f * h && s.y < 0.9f * h) return true;
    }
    return false;
}

int ArrowsInFlight() {
    int n = 0;
    for (Arrow* a : engine::Runtime::FindObjectsOfType<Arrow>()) n += a->actived && !a->IsDestroying() ? 1 : 0;
    return n;
}

}  // namespace

const std::vector<MomentName>& AllMoments() {
    static const std::vector<MomentName> all = {
        {Moment::Merge, "merge"}, {Moment::Aiming, "aiming"}, {Moment::Volley, "volley"}, {Moment::Hit, "hit"},
        {Moment::Win, "win"},     {Moment::Lose, "lose"},     {Moment::Options, "options"}};
    return all;
}

template <class F>
bool MomentTour::StepUntil(F done, int limit) {
    for (int f = 0; f < limit && !done(); ++f) step();
    return done();
}

void MomentTour::Steps(int frames) {
    for (int f = 0; f < frames; ++f) step();
}

bool MomentTour::StartBattle() {
    if (!StepUntil(LevelUp, 2000)) return false;
    // The input locker takes every touch until the services open the game.
    if (!StepUntil([] { return AnalyticsManager::Instance && !AnalyticsManager::Instance->_lockUI; }, 600)) return false;
    Steps(2);
    // An empty board (the second level's, when its lesson was skipped) gets two archers first.
    for (int i = 0; i < 2 && Merger::Instance && Merger::Instance->GetUnitsCount() == 0; ++i)
        if (auto* buttons = engine::Runtime::FindObjectOfType<UIButtons>()) {
            buttons->BuyUnit();
            buttons->BuyUnit();
            Steps(30);
        }
    // The merge panel's start button, or "tap to start" where there is none.
    engine::Vector2 start = ScreenAt(0.5f, 0.5f);
    for (engine::Button* b : engine::Runtime::FindObjectsOfType<engine::Button>())
        if (b->gameObject().name == "StartButton") start = b->GetComponent<engine::RectTransform>()->screenPosition();
    engine::Input::PointerDown(start);
    step();
    engine::Input::PointerUp(start);
    step();
    if (!StepUntil(PlayersTurnToAim, 600)) return false;
    Steps(kSettle);
    return true;
}

// The README's pull: from the lower middle, down and to the left by a third of the short side
// (full strength) at about 60 degrees, held a second while the dots settle.
void MomentTour::PullAsTheReadmeSays() {
    const engine::Vector2 start = ScreenAt(0.5f, 0.6f);
    const float reach = static_cast<float>(std::min(engine::Screen::width, engine::Screen::height)) / 3.0f;
    const float angle = glm::radians(60.0f);
    const engine::Vector2 pull = engine::Vector2(-std::cos(angle), -std::sin(angle)) * reach;
    engine::Input::PointerDown(start);
    step();
    for (int i = 1; i <= 12; ++i) {
        engine::Input::PointerMove(start + pull * (static_cast<float>(i) / 12.0f));
        step();
    }
    Steps(60);
    held = true;
}

bool MomentTour::Release() {
    if (!held) return false;
    engine::Input::PointerUp(engine::Vector2(engine::Input::mousePosition()));
    held = false;
    const bool flying = StepUntil(
        [] { return ArrowsInFlight() >= 3 && CameraFollow::Instance && CameraFollow::Instance->GetMode() == CameraMode::Arrow; },
        300);
    return flying;
}

// Presses what a person presses to leave a level's end: "No, thanks" on a roulette offer, then
// Next or Try again (or the screen's middle while none is up), until another level stands.
bool MomentTour::GoOn() {
    // Empty once the level it names is gone: a new level may well take the old one's memory.
    const engine::Handle<LevelManager> from(GameManager::CurrentLevel.get());
    for (int f = 0; f < 60 * 20; ++f) {
        if (LevelUp() && !from) return true;
        if (f % 30 == 29) {
            engine::Vector2 at = ScreenAt(0.5f, 0.5f);
            for (const char* name : {"NoThanksButton", "NextButton", "RestartButton"}) {
                bool found = false;
                for (engine::Button* b : engine::Runtime::FindObjectsOfType<engine::Button>())
                    if (b->gameObject().name == name && b->interactable) {
                        at = b->GetComponent<engine::RectTransform>()->screenPosition();
                        found = true;
                    }
                if (found) break;
            }
            engine::Input::PointerDown(at);
            step();
            engine::Input::PointerUp(at);
        }
        step();
    }
    return LevelUp() && !from;
}

bool MomentTour::KillCrew(bool enemy) {
    LevelManager* level = GameManager::CurrentLevel.get();
    Bastion* side = level ? (enemy ? level->Enemy() : level->Player()) : nullptr;
    BastionMans* crew = side ? side->GetMans() : nullptr;
    if (!crew) return false;
    std::vector<engine::Handle<Arrowman>> men(crew->arrowmans.begin(), crew->arrowmans.end());
    // Each falls as an arrow from the other side would fell it.
    const float away = enemy ? 1.0f : -1.0f;
    for (const engine::Handle<Arrowman>& man : men)
        if (man) man->Death(engine::Vector2(10 * away, -10));
    return true;
}

bool MomentTour::Reach(Moment m) {
    bool ok = false;
    switch (m) {
        case Moment::Merge:
            ok = StepUntil(LevelUp, 2000);
            // The tour is of the game past its tutorials: the first level with its merge phase.
            if (AbstractSavesDataObject* saves = GameManager::GameData ? GameManager::GameData->main.saves : nullptr;
                ok && !saves->GetPref(Prefs::TutorEnd).AsBool()) {
                saves->SetPref(Prefs::TutorEnd, PrefValue(true));
                GameManager::Restart();
                step();
                ok = StepUntil(LevelUp, 2000);
            }
            if (ok) Steps(90);
            break;
        case Moment::Aiming:
            ok = StartBattle();
            if (ok) PullAsTheReadmeSays();
            break;
        case Moment::Volley:
            ok = Release();
            if (ok) Steps(12);
            break;
        case Moment::Hit: {
            // The first number that rises; a turn that hits nothing is followed by another pull.
            auto shown = [] { return HitFeedback::Instance && HitFeedback::Instance->popupsShown() > 0; };
            for (int f = 0; f < 60 * 60 * 3 && !shown(); ++f) {
                if (PlayersTurnToAim()) {
                    Steps(kSettle);
                    PullAsTheReadmeSays();
                    Release();
                    continue;
                }
                step();
            }
            // A few frames on, the number has risen clear of the archer; the camera may still turn.
            Steps(4);
            ok = StepUntil(HitNumberInView, 40);
            break;
        }
        case Moment::Win:
            ok = KillCrew(true) && StepUntil([] { return UIManager::Instance && Showing(UIManager::Instance->winUI); },
                                             60 * 30);
            if (ok) Steps(kSettle);
            break;
        case Moment::Lose: {
            // On from the victory to the next level, where this crew falls.
            ok = GoOn() && StartBattle() && KillCrew(false) &&
                 StepUntil([] { return UIManager::Instance && Showing(UIManager::Instance->deathUI); }, 60 * 30);
            if (ok) Steps(kSettle);
            break;
        }
        case Moment::Options: {
            // Past the lose window (its restart), the options window as its button opens it.
            ok = GoOn();
            WindowAnimations* options = nullptr;
            if (ok) {
                Steps(kSettle);
                for (WindowAnimations* w : engine::Runtime::FindObjectsOfType<WindowAnimations>(true))
                    if (w->gameObject().name.find("Options") != std::string::npos) options = w;
            }
            if (options) {
                options->ShowWindow();
                Steps(kSettle);
            }
            ok = options != nullptr;
            break;
        }
    }
    if (!ok) {
        for (const MomentName& n : AllMoments())
            if (n.moment == m) engine::Log::Error(std::string("Moments: the moment \"") + n.name + "\" was not reached");
    }
    return ok;
}

}  // namespace content
