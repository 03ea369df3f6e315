/*
 * Turns one pointer drag per turn into a force for the whole crew. Init opens the turn;
 * UpdateObject then reads the mouse: a press off the UI fixes startPoint, holding eases
 * currentForce towards the pull, and the release calls Fire. GetDist, GetForce and GetCurrentForce
 * build on one another, from pixels to percent to a 0..1 strength to a vector. Preview and volley
 * share currentForce, and IsThrowed, set by Fire, shuts input off until it is cleared.
 */
#include "game/battle/Player_Bastion.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "game/battle/Arrowman.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BombAdder.h"
#include "game/battle/BulletSelector.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Trajectory.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"

namespace {
engine::Vector2 Pointer() {
    const engine::Vector3 p = engine::Input::mousePosition();
    return {p.x, p.y};
}

// Zero for a vector too short to have a direction.
engine::Vector2 Direction(engine::Vector2 v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : engine::Vector2(0, 0);
}
}  // namespace

void Player_Bastion::Awake() {
    RegisterUpdate();
}

void Player_Bastion::Init() {
    Bastion::Init();
    // A turn handed over after the level ended must not draw its arc over the end window.
    if (lastTrajectory && GameManager::GameStage != GameStage::EndWait) {
        lastTrajectory->PrepareDots();
        UpdateTrajectory(*lastTrajectory);
        lastTrajectory->Show();
    }
    raycaster = UIRaycaster;
    // A button still held from before the turn is ignored until its release; otherwise it could
    // pass for this turn's drag.
    if (engine::Input::GetMouseButton(0)) waitForUntap = true;
    cliked = false;
}

void Player_Bastion::CheckFinal() {
    Bastion::CheckFinal();
    if (!mans || !mans->arrowmans.empty()) return;
    if (trajectory) trajectory->Hide();
    if (lastTrajectory) lastTrajectory->Hide();
    if (UIManager::Instance) UIManager::Instance->Loose();
    if (GameManager::CurrentLevel)
        if (Bastion* enemy = GameManager::CurrentLevel->Enemy()) enemy->PlayDance();
}

float Player_Bastion::GetDist() const {
    // Raw pixels against the 1242 px phone made a full pull take most of a small window's width.
    const int shortSide = std::min(engine::Screen::width, engine::Screen::height);
    const float toReference = shortSide > 0 ? sceen / static_cast<float>(shortSide) : 1.0f;
    // On a screen 621 px across its short side the scale is 2, so a pull of 186.3 px gives 372.6 /
    // 1242 * 100 = 30, full strength at the default forceSence.
    return glm::length(startPoint - Pointer()) * toReference / sceen * 100.0f;
}

float Player_Bastion::GetForce() const {
    // A template without a sensitivity treats any pull as a full one.
    if (forceSence <= 0) return GetDist() > 0 ? 1.0f : 0.0f;
    return engine::Mathf::Clamp01(GetDist() / forceSence);
}

float Player_Bastion::GetAngle() const {
    const engine::Vector2 d = Direction(startPoint - Pointer());
    // Only the size of the x part counts, so left and right pulls match: a level direction gives
    // 0, straight up -90, straight down 90.
    return std::atan2(std::fabs(d.x), d.y) * engine::Mathf::Rad2Deg - 90.0f;
}

// A direction of (0.6, 0.8) at half strength, with the default weights and maxForce (20, 40),
// gives (6, 16). minForce is not applied here.
engine::Vector2 Player_Bastion::GetCurrentForce() const {
    const engine::Vector2 d = Direction(startPoint - Pointer());
    const float k = GetForce();
    // Towards the enemy whichever side the finger goes.
    const float x = std::fabs(XOrt * d.x * maxForce.x * k) * engine::Mathf::Sign(maxForce.x);
    const float y = YOrt * d.y * maxForce.y * k;
    return {x, y};
}

bool Player_Bastion::IsOverUI() const {
    return !raycaster || !raycaster(Pointer());
}

void Player_Bastion::UpdateTrajectory(Trajectory& traj) {
    // Overrides the drawn x alone; Fire still throws with currentForce.
    const float x = trajectoryXOffcet != 0 ? trajectoryXOffcet : currentForce.x;
    traj.UpdateDots(trajectoryOffcet, engine::Vector2(x, currentForce.y));
}

// Adds the crew's mean position to the offset in place: men at x 2 and 4 turn an offset of 1 into
// 4. A second call would add the centre again.
void Player_Bastion::MoveTrajectoryToCenter() {
    if (!mans) return;
    engine::Vector3 sum(0);
    int count = 0;
    for (const auto& man : mans->arrowmans)
        if (man) {
            sum += man->transform().position();
            ++count;
        }
    // An empty crew has no centre; the preview keeps its template start.
    if (count > 0) trajectoryOffcet += sum / static_cast<float>(count);
}

void Player_Bastion::RemoveLastTrajectory() {
    lastTrajectory = nullptr;
}

void Player_Bastion::UpdateObject() {
    if (!isActiveAndEnabled()) return;
    // A window over the battle: no arc draws over it; the last one comes back when it closes.
    if (Locker()) {
        if (!arcsGiveWay) {
            arcsGiveWay = true;
            // Read before the hiding below and on the first locked frame alone, since later frames
            // would find the arc already off.
            lastShownBeforeWindow = lastTrajectory && lastTrajectory->dotsParent && lastTrajectory->dotsParent->activeSelf();
            if (trajectory) trajectory->Hide();
            if (lastTrajectory) lastTrajectory->Hide();
        }
        return;
    }
    if (arcsGiveWay) {
        arcsGiveWay = false;
        if (lastShownBeforeWindow && lastTrajectory && !IsThrowed) lastTrajectory->Show();
    }
    if (!GameManager::CurrentLevel || GameManager::CurrentLevel->gameStage != LevelManager::GameStage::Game)
        return;

    if (IsThrowed || waitForUntap) {
        // The release that ends the wait returns here too, so it can't reach Fire.
        if (engine::Input::GetMouseButtonUp(0)) waitForUntap = false;
        return;
    }

    if (engine::Input::GetMouseButtonDown(0)) {
        if (!IsOverUI()) {
            cliked = false;
            if (trajectory) trajectory->Hide();
        } else {
            if (trajectory) trajectory->Show();
            // Must be set before GetCurrentForce: with start and pointer equal the pull is zero,
            // which clears the force left from the previous drag.
            startPoint = Pointer();
            currentForce = GetCurrentForce();
            if (trajectory) UpdateTrajectory(*trajectory);
            if (mans) mans->OnStartAim.Run();
            cliked = true;
        }
    } else if (engine::Input::GetMouseButton(0)) {
        if (!cliked) {
            if (trajectory) trajectory->Hide();
        } else {
            if (trajectory) trajectory->Show();
            const engine::Vector2 raw = GetCurrentForce();
            const engine::Vector2 aim(engine::Mathf::Clamp(raw.x, minForce.x, maxForce.x),
                                      engine::Mathf::Clamp(raw.y, minForce.y, maxForce.y));
            // Closes a share of the gap per frame: at 0.02 s that is 10%, so from 0 towards 20 the
            // first step is 2. Clamp01 keeps a long frame from overshooting the aim.
            currentForce += (aim - currentForce) * engine::Mathf::Clamp01(5.0f * engine::Time::deltaTime());
            if (trajectory) UpdateTrajectory(*trajectory);
        }
    }

    if (engine::Input::GetMouseButtonUp(0) && cliked) Fire();
}

void Player_Bastion::Fire() {
    IsThrowed = true;
    if (trajectory) trajectory->Hide();
    if (lastTrajectory) lastTrajectory->Hide();
    if (CameraFollow::Instance) CameraFollow::Instance->target = nullptr;
    if (mans) {
        Bastion* enemy = GameManager::CurrentLevel ? GameManager::CurrentLevel->Enemy() : nullptr;
        if (enemy && enemy->GetMans()) mans->AllThrowArrowsStart(currentForce, *enemy->GetMans());
        mans->OnShoot.Run();
    }
    BulletSelector* selector = GetComponent<BulletSelector>();
    if (selector && selector->GetBullet() == 1) {
        if (BombAdder::Instance) BombAdder::Instance->RemoveBullet();
        // The count is read after RemoveBullet, so using up the last bomb puts the arrow back for
        // the next shot.
        if (BombAdder::BombsCount == 0) selector->SetBullet(0);
    }
}
