/*
 * Runs two separate hints from one per-frame update. The arc hint needs TutorEnd unset, a level
 * count of at most 2 and a player bastion: PrepareLine picks the trajectory, and the play button's
 * click leads a frame later to DrawLine and to the list of dot renderers that UpdateObject
 * colours. The drag hand needs none of these and follows time, the turn and the camera mode. While
 * the count is 0 or 1, AutoStart runs the play button's click by itself.
 */
#include "game/tutorials/ShootTutorial.h"

#include <glm/geometric.hpp>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRaycaster.h"
#include "game/battle/BastionMans.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/Trajectory.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/WindowAnimations.h"
#include "game/merge/Merger.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/AnalyticsManager.h"

const int ShootTutorial::HASH_MAT_Color = engine::Shader::PropertyToID("_Color");
const int ShootTutorial::HASH_MAT_BaseColor = engine::Shader::PropertyToID("_BaseColor");

namespace {

// How far the aim may be from the target force. Against (9.467, 9.661) an aim of (9.7, 9.9) is
// about 0.33 away and matches; (10, 10) is about 0.63 away and does not.
constexpr float kMatchDistance = 0.5f;

AbstractSavesDataObject* Saves() { return GameManager::GameData ? GameManager::GameData->main.saves : nullptr; }

bool PrivacyShowing() {
    AnalyticsManager* services = AnalyticsManager::Instance.get();
    return services && services->privacyWindow && services->privacyWindow->isShowed;
}

// A missing camera counts as Merge, which ends UpdateObject before the hand can be shown.
CameraMode Mode() { return CameraFollow::Instance ? CameraFollow::Instance->GetMode() : CameraMode::Merge; }

void Show(const engine::Handle<engine::GameObject>& o, bool shown) {
    // Called every frame, so it touches the object only on a real change.
    if (o && o->activeSelf() != shown) o->SetActive(shown);
}

}  // namespace

void ShootTutorial::Awake() {
    Instance = this;
    RegisterUpdate();
}

void ShootTutorial::OnDestroy() {
    // Clears Instance only if it is still this object, so a newer one stays registered.
    if (Instance.get() == this) Instance = nullptr;
}

void ShootTutorial::StartObject() {
    AbstractSavesDataObject* s = Saves();
    level = s ? s->GetPref(Prefs::CompletedLevels).AsInt() : 0;
    isTutor = s && s->GetPref(Prefs::TutorEnd).AsBool();
    if (isTutor) return;
    if (level == 0 || level == 1) {
        raycasters.clear();
        if (GameManager::Canvas)
            for (engine::Canvas* c : GameManager::Canvas->GetComponentsInChildren<engine::Canvas>(true)) raycasters.emplace_back(c);
        StartCoroutine(AutoStart());
        Show(sideButtons, false);
    }
    if (level > 2) return;
    LevelManager* lvl = GameManager::CurrentLevel.get();
    player = lvl ? dynamic_cast<Player_Bastion*>(lvl->Player()) : nullptr;
    if (!player) return;
    player->RemoveLastTrajectory();
    if (BastionMans* crew = player->GetMans()) {
        // The crew's own values are kept here because UpdateObject overwrites them with zeros and
        // needs them again when the aim matches.
        const std::vector<float> spread = crew->GetOverrideOffcet();
        startRndOffcet = spread[0];
        startOverride = spread[1];
    }
    if (level == 2) PrepareLine();
}

void ShootTutorial::PrepareLine() {
    if (!player) return;
    const auto trajectories = player->gameObject().GetComponentsInChildren<Trajectory>(true);
    // With fewer than three trajectories line stays null, and the drawing and colouring steps skip
    // the arc.
    line = trajectories.size() >= 3 ? trajectories[2] : nullptr;
    if (line) {
        line->PrepareDots();
        line->Hide();
    }
    if (button) button->onClick.Add(engine::Bind(this, &ShootTutorial::OnPlay));
}

engine::Coroutine ShootTutorial::AutoStart() {
    co_await engine::NextFrame();
    // Must come before the click below, as it adds the OnPlay listener that the click has to
    // reach.
    PrepareLine();
    if (Merger* board = engine::Runtime::FindObjectOfType<Merger>()) board->Init();
    if (button) button->onClick.Run();
}

void ShootTutorial::OnPlay() { StartCoroutine(DrawAfterFrame()); }

engine::Coroutine ShootTutorial::DrawAfterFrame() {
    co_await engine::NextFrame();
    DrawLine();
    sprites.clear();
    if (line)
        for (const auto& dot : line->GetDots())
            if (dot)
                if (auto* r = dot->gameObject().GetComponentInChildren<engine::Renderer>(true)) sprites.emplace_back(r);
}

void ShootTutorial::DrawLine() {
    if (line && player) line->UpdateDots(player->GetTrajectoryOffcet(), TargetForce());
}

bool ShootTutorial::OverUI() const {
    if (raycasters.empty()) return false;
    const engine::Vector3 p = engine::Input::mousePosition();
    // A hit counts when any canvas above it in the hierarchy is one of raycasters, not just the
    // nearest one.
    engine::UIRaycaster::RaycastAll({p.x, p.y}, uiHits);
    for (engine::Graphic* hit : uiHits)
        for (const engine::Transform* t = &hit->transform(); t; t = t->parent())
            if (const auto* c = t->gameObject().GetComponent<engine::Canvas>())
                for (const auto& r : raycasters)
                    if (r.get() == c) return true;
    return false;
}

void ShootTutorial::UpdateObject() {
    if (!isActiveAndEnabled()) return;
    LevelManager* lvl = GameManager::CurrentLevel.get();

    if (!isTutor && level <= 2 && player) {
        if (engine::Input::GetMouseButton(0) && line) line->Show();
        // Switches the target once, when the camera is on the player and the enemy has two archers
        // or fewer; add keeps the arc from being redrawn every frame.
        if (level == 2 && !add && Mode() == CameraMode::Player && lvl && lvl->Enemy() && lvl->Enemy()->GetMans() &&
            lvl->Enemy()->GetMans()->arrowmans.size() <= 2) {
            force1 = force1Later;
            DrawLine();
            add = true;
        }
        engine::Color target = gray;
        BastionMans* crew = player->GetMans();
        // On a match the crew gets its recorded values back and the dots turn towards green.
        // Otherwise, or before the dots are collected, the crew's values are held at zero.
        if (!sprites.empty() && glm::length(player->currentForce - TargetForce()) < kMatchDistance) {
            if (crew) crew->SetRandom(startRndOffcet, startOverride);
            target = engine::Color{0, 1, 0, 1};
        } else if (crew) {
            crew->SetRandom(0, 0);
        }
        // Each frame covers part of the remaining way: 0.02 s gives t = 0.1, a tenth of it. The
        // clamp keeps a frame longer than 0.2 s from overshooting the target colour.
        const float t = engine::Mathf::Clamp01(engine::Time::deltaTime() * 5);
        for (const auto& dot : sprites)
            if (dot) dot->SetPropertyColor(HASH_MAT_Color, engine::Color::Lerp(dot->GetEffectiveColor(), target, t));
    }

    if (!lvl) return;
    if (lvl->turn == LevelManager::Turn::Enemy) {
        // Nothing counts time up again, so after the first enemy turn the hand is no longer
        // brought up here.
        time = 0;
        Show(tutor, false);
        Show(buttons, true);
        return;
    }
    if (Mode() == CameraMode::Merge) return;
    if (time >= 10 && GameManager::GameStage == GameStage::Game) {
        Show(tutor, true);
        Show(buttons, false);
    }
    // A press while the privacy window is open is ignored, so closing that window does not use up
    // the hint.
    if (engine::Input::GetMouseButtonDown(0) && !PrivacyShowing()) {
        if (raycasters.empty() || (player && player->IsOverUI() && !OverUI())) Show(tutor, false);
        time = 0;
        Show(buttons, true);
    }
}
