/*
 * Plays levels unattended by sending pointer presses, moves and releases, with some direct calls
 * where a scene has no panel to press. AfterFrame drives everything: it notices a new level, then
 * steps a phase machine from window visits and merging through the battle to the end screens.
 * Input is spread over frames, so a tap or drag is planned in one call and carried out by later
 * ones, with tapStep, drag.step and the wait counters holding the progress. Results are left in
 * optional reports that the caller collects once. Shots are aimed by solving the flight
 * numerically and then adding the errors set by the skill.
 */
#include "content/BattleBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/Arrow.h"
#include "game/battle/Arrowman.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BombAdder.h"
#include "game/battle/BulletSelector.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"
#include "game/merge/Merger.h"
#include "game/missions/DailyMissions.h"
#include "game/missions/UIDailyMissions.h"
#include "game/missions/UIQuestsDotIndicator.h"
#include "game/rewards/ChestOpener.h"
#include "game/rewards/BaloonKey.h"
#include "game/rewards/ChestsGenerator.h"
#include "game/rewards/KeyChest.h"
#include "game/rewards/KeyGenerator.h"
#include "game/rewards/UIChestsOpener.h"
#include "game/rewards/UIKeyCounter.h"
#include "game/rewards/UIRouletteLogic.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/flow/WindowAnimations.h"
#include "game/services/PrivacyWindowAnimations.h"
#include "game/services/RateUsWindow.h"
#include "game/skins/BastionSkinsManager.h"
#include "game/skins/SkinsViewer.h"
#include "game/skins/UIChangeSkinButton.h"
#include "game/skins/UISkinsDawer.h"
#include "game/tutorials/BombLevelTutor.h"
#include "game/tutorials/ShootTutorial.h"

namespace content {

namespace {

using engine::Vector2;
using engine::Vector3;

// How many frames the pull takes from its start to its end, not counting the press, the hold or
// the release.
constexpr int kDragFrames = 6;

// Reads the running total from the save, or 0 when there is none yet. Callers take a reading at
// the start and subtract it later.
int HeadShots() {
    GameDataObject* config = GameManager::GameData;
    if (!config || !config->main.saves) return 0;
    return config->main.saves->GetPref(Prefs::HeadShotsCount).AsInt();
}

int Points() {
    GameDataObject* config = GameManager::GameData;
    if (!config || !config->main.saves) return 0;
    return config->main.saves->GetPref(Prefs::Points).AsInt();
}

// A shown, pressable button of `window` named `name` (among its children, the window included).
engine::Button* ShownButton(engine::GameObject* window, const char* name) {
    if (!window || !window->activeInHierarchy()) return nullptr;
    // The scale test leaves out a button that is still growing in or shrinking away, so a tap
    // isn't spent on a window in mid-animation.
    for (engine::Button* b : window->GetComponentsInChildren<engine::Button>())
        if (b->gameObject().name == name && b->interactable && b->transform().localScale().x > 0.99f) return b;
    return nullptr;
}

// Corners 0 and 2 lie diagonally opposite, so their average is the middle. The button must have a
// RectTransform, as the result is used unchecked.
Vector2 Centre(const engine::Button& b) {
    const auto corners = b.GetComponent<engine::RectTransform>()->GetWorldCorners();
    return (corners[0] + corners[2]) * 0.5f;
}

// The launch velocity for a full pull at an angle. With a = 20, b = 10 and 30 degrees it is (17.3,
// 5) before the limits. The extra is added after clamping, so the result may go beyond maxForce.
Vector2 LaunchAt(float elevationDeg, float a, float b, Vector2 extra, Vector2 minForce, Vector2 maxForce) {
    const float e = elevationDeg * engine::Mathf::Deg2Rad;
    const Vector2 pull(engine::Mathf::Clamp(a * std::cos(e), minForce.x, maxForce.x),
                       engine::Mathf::Clamp(b * std::sin(e), minForce.y, maxForce.y));
    return pull + extra;
}

// Height of the flight above `to` when it passes `to`'s x; NaN when it never gets there.
float MissHeight(Vector3 from, Vector3 to, Vector2 v, float g) {
    // Finds the time to cover the horizontal distance, then the height at that time. From (0, 2)
    // to (20, 1) at velocity (10, 10) with g = 10, t is 2 and the result is 2 + 20 - 20 - 1 = 1,
    // so the arrow passes 1 above the target.
    const float dx = to.x - from.x;
    // The product is positive only when the shot heads towards the target. This also catches zero
    // speed and a target straight above, which would break the division below.
    if (v.x * dx <= 0) return NAN;
    const float t = dx / v.x;
    return from.y + v.y * t - 0.5f * g * t * t - to.y;
}

// Where a living archer is worth aiming: the middle of its body.
Vector3 AimPoint(const Arrowman& man) {
    // The collider's centre is local, so it is taken to world space. Without a capsule, a point 1
    // above the origin is used.
    if (const auto* body = man.GetComponent<engine::CapsuleCollider>()) return man.transform().TransformPoint(body->center);
    return man.transform().position() + Vector3(0, 1, 0);
}

}  // namespace

// Scans upwards in quarter degrees for the first angle at which the miss height changes sign, then
// bisects inside that step. There is no closed formula to use because the clamped pull changes the
// speed with the angle. When no crossing exists, the result is the angle whose flight passes
// highest at the target's x.
float SolveElevation(Vector3 from, Vector3 to, float a, float b, Vector2 extra, float g, float minAngle,
                     Vector2 minForce, Vector2 maxForce) {
    // Stays half a degree above the smallest permitted angle and never under 1 degree: a minAngle
    // of 10 starts the scan at 10.5.
    const float lo = std::max(minAngle + 0.5f, 1.0f);
    const float hi = 88.0f;
    float best = 45;
    float bestHeight = -INFINITY;
    float prevAngle = lo;
    float prev = MissHeight(from, to, LaunchAt(lo, a, b, extra, minForce, maxForce), g);
    for (float e = lo + 0.25f; e <= hi; e += 0.25f) {
        const float h = MissHeight(from, to, LaunchAt(e, a, b, extra, minForce, maxForce), g);
        // Remembers the fallback answer. If no angle reaches the target's x at all, best keeps its
        // starting value of 45.
        if (!std::isnan(h) && h > bestHeight) {
            bestHeight = h;
            best = e;
        }
        // Both samples must be real heights. A NaN compares false with everything and would
        // otherwise look like a change of sign.
        if (!std::isnan(prev) && !std::isnan(h) && (prev < 0) != (h < 0)) {
            // The first crossing going up: the lower arc, or the upper one when the lower is too flat.
            const bool rising = prev < 0;
            float l = prevAngle, r = e;
            // Thirty halvings shrink a quarter degree beyond what a float can resolve, so the loop
            // needs no tolerance test.
            for (int i = 0; i < 30; ++i) {
                const float m = 0.5f * (l + r);
                const bool below = MissHeight(from, to, LaunchAt(m, a, b, extra, minForce, maxForce), g) < 0;
                // On a rising crossing a flight that is too low means the answer lies at a larger
                // angle, so the lower bound moves up. On a falling crossing the same finding moves
                // the upper bound down.
                if (below == rising) l = m;
                else r = m;
            }
            return 0.5f * (l + r);
        }
        prev = h;
        prevAngle = e;
    }
    return best;
}

// The merge part gets a seed of its own derived from the same number; seed 1 gives it 7932. The
// arithmetic is unsigned, so large seeds simply wrap.
BattleBot::BattleBot(uint32_t seed, BotSkill s) : rng(seed), skill(s), merge(seed * 7919u + 13u) {}

// A standard deviation of zero is not valid for the distribution, so it is answered before any
// number is drawn.
float BattleBot::Normal(float sd) {
    if (sd <= 0) return 0;
    return std::normal_distribution<float>(0, sd)(rng);
}

float BattleBot::Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

// Hands the report over once: the next call returns empty until another level ends. The two
// functions below work alike, for the report with its reward filled in and for the chest screen.
std::optional<BattleBot::LevelReport> BattleBot::TakeReport() {
    auto r = ready;
    ready.reset();
    return r;
}

std::optional<BattleBot::LevelReport> BattleBot::TakeSettled() {
    auto r = settled;
    settled.reset();
    return r;
}

std::optional<BattleBot::ChestReport> BattleBot::TakeChestReport() {
    auto r = chestsReady;
    chestsReady.reset();
    return r;
}

// Resets the state that belongs to one level and takes the starting readings. It overwrites
// report, so whatever was still owed from the previous level must be settled before this call.
void BattleBot::BeginLevel(LevelManager& level) {
    current = &level;
    report = LevelReport{};
    report.name = level.gameObject().name;
    framesInLevel = 0;
    headshotsAtStart = HeadShots();
    drag = Drag{};
    turnSeen = false;
    lesson = engine::Runtime::FindObjectOfType<BombLevelTutor>();
    lessonPressed = false;
    // The listeners below hold this weakly. Replacing it makes those added to an earlier crew do
    // nothing, and they remain harmless if the bot is gone before the crew is.
    counters = std::make_shared<Counters>();
    if (Bastion* player = level.Player())
        if (BastionMans* crew = player->GetMans()) {
            std::weak_ptr<Counters> c = counters;
            crew->OnThrowBullet.Add(engine::Listener<Arrow&, int>([c](Arrow&, int) {
                if (auto p = c.lock()) ++p->arrows;
            }));
            crew->OnShoot.Add(engine::Listener<>([c] {
                if (auto p = c.lock()) ++p->volleys;
            }));
        }
    if (GameManager::GameData && GameManager::GameData->main.saves)
        report.number = GameManager::GameData->main.saves->GetPref(Prefs::CompletedLevels).AsInt();
    merge.Begin();
    watch.BeginLevel(report.number);
    visiting = Visiting::None;
    missionsVisited = skinsVisited = false;
    visitWait = 30;
    phase = Phase::Merge;
    wait = 1;
}

// Call once per frame. The order matters: settle the old level, detect the new one, answer the
// consent window, and only then advance the phase.
void BattleBot::AfterFrame() {
    LevelManager* level = GameManager::CurrentLevel.get();
    if (settling && (!current || current.get() != level)) {
        // The tapped window left the level: what it credited is in the balance now.
        settling = false;
        // Splits the income at the moment the chest screen opened. With 100 points at the end of
        // the battle, 150 at the chests and 210 now, the level's reward is 50 and the chests
        // brought 60.
        const int end = inChests ? pointsAtChests : Points();
        report.reward = end - pointsAtEnd;
        report.coins = end;
        settled = report;
        if (inChests) {
            inChests = false;
            chests.coins = Points() - pointsAtChests;
            chestsReady = chests;
        }
    }
    if (engine::SceneManager::ActiveSceneIndex() != GameManager::gameScene || !level) {
        phase = Phase::WaitLevel;
        return;
    }
    // Comparing objects and not numbers means a restarted level also counts as a new one.
    if (current.get() != level) BeginLevel(*level);
    ++framesInLevel;
    watch.AfterFrame();
    if (AnswerPrivacy()) return;

    switch (phase) {
        case Phase::WaitLevel: break;
        case Phase::Merge:
            // Merging waits until the visits are over, since both need the pointer.
            if (Visit()) break;
            if (!merge.Step(*level)) break;
            if (!merge.PressedPanel()) {
                // No merge panel in this scene: the start button's steps, the stage one frame later.
                if (CameraFollow::Instance) CameraFollow::Instance->SetMode(CameraMode::Player);
                if (level->player)
                    if (Merger* board = level->player->GetComponent<Merger>()) board->SetEnabled(false);
                level->InitMans();
            }
            phase = Phase::StartGame;
            break;
        case Phase::StartGame:
            level->gameStage = LevelManager::GameStage::Game;
            report.keyBalloon = KeyGenerator::Instance && KeyGenerator::Instance->key;
            phase = Phase::Battle;
            break;
        case Phase::Battle: Battle(*level); break;
        case Phase::Ending:
            // With settling switched off the bot stays here and leaves the end screens to whoever
            // runs it.
            if (settleLevelEnd) SettleEnd();
            break;
    }
}

// The consent window holds the game until it is accepted: nothing else happens meanwhile.
bool BattleBot::AnswerPrivacy() {
    PrivacyWindowAnimations* privacy = PrivacyWindowAnimations::Instance.get();
    if (!privacy || !privacy->isShowed) {
        privacyFrames = 0;
        return false;
    }
    // Finishes a tap in progress before looking for the button. The counter advances only on
    // frames when the button is ready and no tap is under way, so taps are planned at counts 30,
    // 90, 150 and so on.
    if (tapStep == 0) {
        engine::Input::PointerDown(tapAt);
        tapStep = 1;
    } else if (tapStep == 1) {
        engine::Input::PointerUp(tapAt);
        tapStep = -1;
    } else if (engine::Button* accept = ShownButton(&privacy->gameObject(), "AcceptButton");
               accept && ++privacyFrames % 60 == 30) {
        // Once the window has scaled in, and not again while it closes (that would start the closing over).
        Tap(Centre(*accept));
    }
    return true;
}

// A tap in flight: pressed this frame, released the next.
bool BattleBot::DriveTap() {
    // tapStep 0 means planned, 1 means pressed, and -1 means idle. Returning true tells the caller
    // that this frame's input is used up.
    if (tapStep == 0) {
        engine::Input::PointerDown(tapAt);
        tapStep = 1;
        return true;
    }
    if (tapStep == 1) {
        engine::Input::PointerUp(tapAt);
        tapStep = -1;
        return true;
    }
    return false;
}

// Before the merge phase begins, as a player looks in on the windows: true while a visit goes on.
bool BattleBot::Visit() {
    // A tap and then the pause both come before the frame counter, so visitFrames counts neither,
    // and the time limits in the visits exclude them.
    if (DriveTap()) return true;
    if (visitWait > 0) {
        --visitWait;
        return true;
    }
    ++visitFrames;
    switch (visiting) {
        case Visiting::None: break;
        case Visiting::Missions: return VisitMissions();
        case Visiting::Skins: return VisitSkins();
        case Visiting::Closing:
            // Closed, or given up on: the merge phase goes on either way.
            if (visited && visited->isShowed && visitFrames < 300) return true;
            visiting = Visiting::None;
            visitWait = 20;
            return true;
    }
    // The first levels start their battle by themselves.
    if (!CameraFollow::Instance || CameraFollow::Instance->GetMode() != CameraMode::Merge || !GameManager::Canvas)
        return false;
    // The flag is set before the button is examined, so the missions get one chance per level even
    // when their dot is not showing.
    if (!missionsVisited) {
        missionsVisited = true;
        engine::Button* open = ShownButton(GameManager::Canvas.get(), "MissionsButton");
        const auto* dot = open ? open->GetComponent<UIQuestsDotIndicator>() : nullptr;
        if (dot && dot->dot && dot->dot->activeSelf()) {
            visiting = Visiting::Missions;
            visitFrames = 0;
            Tap(Centre(*open));
            return true;
        }
    }
    // A skin that came since the last look (from a chest or an ad) is put on.
    if (const BastionSkinsManager* skins = BastionSkinsManager::Instance.get(); skins && !skinsVisited) {
        skinsVisited = true;
        // On the very first look ownedSeen is empty, and the skins already owned must not pass for
        // new ones, so they are just recorded. Later, going from {0, 2} to {0, 2, 5} makes 5 the
        // wanted skin; if several are new, the last one wins.
        for (int id : skins->openedSkins)
            if (!ownedSeen.empty() && std::find(ownedSeen.begin(), ownedSeen.end(), id) == ownedSeen.end()) wantSkin = id;
        ownedSeen = skins->openedSkins;
        engine::Button* open = ShownButton(GameManager::Canvas.get(), "SkinsButton");
        // A skin already worn needs no visit. If the button can't be pressed now, wantSkin is kept
        // and tried again in a later level.
        if (skins->currentSkin == wantSkin) wantSkin = -1;
        else if (wantSkin >= 0 && open && SkinsViewer::Instance) {
            visiting = Visiting::Skins;
            visitFrames = 0;
            Tap(Centre(*open));
            return true;
        }
    }
    return false;
}

// The window pays each done quest as it opens and flies it into the chest; once the flights
// are over it is closed.
bool BattleBot::VisitMissions() {
    const UIDailyMissions* list = engine::Runtime::FindObjectOfType<UIDailyMissions>();
    visited = list ? list->window : nullptr;
    // Gives up when the window is missing or after 1200 counted frames. The counter isn't reset
    // here, so on a timeout the closing state ends at once instead of waiting another 300.
    if (!list || !list->window || visitFrames > 60 * 20) {
        visiting = Visiting::Closing;
        return true;
    }
    // True while any quest is complete but not yet paid.
    bool waiting = false;
    if (list->missions && list->missions->quests)
        for (const Quest& q : list->missions->quests->quests) waiting = waiting || (q.Check() >= 1.0f && !q.rewarded);
    // The minimum of 90 frames gives the window time to open and start paying before "nothing is
    // waiting" is believed.
    if (visitFrames < 90 || waiting || !list->closeBtn || !list->closeBtn->interactable) return true;
    if (engine::Button* close = ShownButton(&list->window->gameObject(), "Close")) {
        Tap(Centre(*close));
        visiting = Visiting::Closing;
        visitFrames = 0;
    }
    return true;
}

// Wears the skin just won: its page, its button, then the close button.
bool BattleBot::VisitSkins() {
    // Takes one action per pass and looks at the state afresh on the next, so a tap that had no
    // effect is simply repeated until the time limit.
    SkinsViewer* viewer = SkinsViewer::Instance.get();
    const BastionSkinsManager* skins = BastionSkinsManager::Instance.get();
    visited = viewer ? viewer->window : nullptr;
    UISkinsDawer* drawer = viewer ? viewer->drawer.get() : nullptr;
    if (!viewer || !visited || !drawer || !skins || visitFrames > 60 * 20) {
        visiting = Visiting::Closing;
        return true;
    }
    if (visitFrames < 60) return true;
    // Spaces out the passes: Visit counts this down before coming back here.
    visitWait = 20;
    if (skins->currentSkin == wantSkin) {
        if (engine::Button* close = ShownButton(&visited->gameObject(), "Close")) {
            wantSkin = -1;
            Tap(Centre(*close));
            visiting = Visiting::Closing;
            visitFrames = 0;
        }
        return true;
    }
    // Whole-number division gives a page counted from zero; with nine to a page, skin 12 would be
    // on page 1. The arrows are then tapped once per pass until that page is showing.
    const int page = wantSkin / UISkinsDawer::kPerPage;
    if (drawer->currentPage != page) {
        const engine::Handle<engine::Transform>& arrow = drawer->currentPage < page ? drawer->rightBtn : drawer->leftBtn;
        if (engine::Button* b = arrow ? ShownButton(&arrow->gameObject(), "Button") : nullptr) Tap(Centre(*b));
        return true;
    }
    for (const auto& item : drawer->items)
        if (item && item->skinID == wantSkin && item->btn && item->btn->interactable) Tap(Centre(*item->btn));
    return true;
}

// Only plans the tap. The press and the release follow in the next two calls of whichever function
// is driving taps.
void BattleBot::Tap(Vector2 at) {
    tapAt = at;
    tapStep = 0;
}

// Works through the end screens one tap at a time. The windows are tested from the one that covers
// the others downwards: the rating prompt, the chests, then the lose or win window.
void BattleBot::SettleEnd() {
    if (tapStep == 0) {
        engine::Input::PointerDown(tapAt);
        tapStep = 1;
        return;
    }
    if (tapStep == 1) {
        engine::Input::PointerUp(tapAt);
        tapStep = -1;
        wait = 20;  // a breath between taps, and time for the window to answer
        return;
    }
    if (--wait > 0) return;
    UIManager* ui = UIManager::Instance.get();
    if (!ui) return;
    // The rate-us prompt after next: later, never a store page.
    if (RateUsWindow* rate = RateUsWindow::Instance.get(); rate && rate->windowAnimation && rate->windowAnimation->isShowed) {
        if (engine::Button* later = ShownButton(&rate->gameObject(), "LaterButton")) Tap(Centre(*later));
        return;
    }
    if (inChests || (settling && ui->chestWindow && ui->chestWindow->activeSelf())) {
        Chests();
        return;
    }
    if (report.result == Result::Lose) {
        if (engine::Button* restart = ShownButton(ui->deathUI.get(), "RestartButton")) {
            // Tells AfterFrame that a change of level from here on completes this report.
            settling = true;
            Tap(Centre(*restart));
        }
        return;
    }
    if (engine::Button* next = ShownButton(ui->winUI.get(), "NextButton")) {
        settling = true;
        Tap(Centre(*next));
        return;
    }
    auto* roulette = ui->winUI ? ui->winUI->GetComponentInChildren<UIRouletteLogic>() : nullptr;
    // After a roulette button has been pressed, the bot waits for the window to offer the next
    // one.
    if (!roulette || roulette->_playerPressedSomeButton) return;
    // Half the time it spins for the ad; otherwise, or once the ad gave nothing, no thanks.
    if (!rouletteChoice) {
        // Set before the draw, so the choice is made once per level and later passes go straight
        // to the refusal.
        rouletteChoice = true;
        if (Uniform(0, 1) < 0.5f)
            if (engine::Button* ad = ShownButton(&roulette->gameObject(), "AdButton")) {
                Tap(Centre(*ad));
                return;
            }
    }
    if (engine::Button* noThanks = ShownButton(&roulette->gameObject(), "NoThanksButton")) Tap(Centre(*noThanks));
}

// Three keys took the next button to the chest screen: taps on closed chests (picked by the
// chest camera's ray), the ad for two more keys once, then no thanks or next.
void BattleBot::Chests() {
    UIManager* ui = UIManager::Instance.get();
    // The first pass only records the balance and starts the pause; that reading separates chest
    // income from the level's reward.
    if (!inChests) {
        inChests = true;
        adAsked = false;
        chests = ChestReport{};
        chests.number = report.number;
        pointsAtChests = Points();
        wait = 90;  // the fade in
        return;
    }
    wait = static_cast<int>(Uniform(30, 60));
    ChestsGenerator* generator = ChestsGenerator::Instance.get();
    auto* buttons = ui->chestWindow ? ui->chestWindow->GetComponentInChildren<UIChestsOpener>() : nullptr;
    if (!generator || !buttons) return;
    auto shown = [](const engine::Handle<engine::GameObject>& o) -> engine::Button* {
        return o ? ShownButton(o.get(), o->name.c_str()) : nullptr;
    };
    // Copied on each pass, so the report is up to date whenever the leave button appears.
    chests.opened = generator->opened;
    if (generator->skinChest && generator->skinChest->isOpened) chests.skin = generator->tower;
    // Leaving is preferred to opening: as soon as either button is showing, no more chests are
    // tapped.
    if (engine::Button* leave = shown(buttons->next) ? shown(buttons->next) : shown(buttons->noThanks)) {
        Tap(Centre(*leave));
        return;
    }
    const int keys = GameManager::GameData && GameManager::GameData->main.saves
                         ? GameManager::GameData->main.saves->GetPref(Prefs::KeysCount).AsInt()
                         : 0;
    if (keys == 0) {
        if (engine::Button* buy = shown(buttons->buyKeys); buy && !adAsked) {
            adAsked = true;
            Tap(Centre(*buy));
        }
        return;
    }
    // Keys in hand after the ad was asked for are taken as the ad's two, recorded once.
    if (adAsked && chests.adKeys == 0) chests.adKeys = 2;
    // Counted in place: a list of them would be the frame's only allocation.
    const size_t closed = static_cast<size_t>(
        std::count_if(generator->notOpened.begin(), generator->notOpened.end(), [](const auto& c) { return static_cast<bool>(c); }));
    const engine::Camera* camera = buttons->opener ? buttons->opener->camera.get() : nullptr;
    if (closed == 0 || !camera) return;
    // Subtracting 1 is fine because an empty list has already returned.
    size_t pick = std::uniform_int_distribution<size_t>(0, closed - 1)(rng);
    KeyChest* chest = nullptr;
    // Empty entries don't use up the count. With pick = 1 and the list (A, empty, B), A lowers it
    // to 0 and B is chosen. As pick is below the number of closed chests, one is always found.
    for (const auto& c : generator->notOpened)
        if (c && pick-- == 0) {
            chest = c.get();
            break;
        }
    const Vector3 at = camera->WorldToScreenPoint(chest->transform().position() + Vector3(0, 0.5f, 0));
    Tap({at.x, at.y});
}

// Fills in the report from the readings taken in BeginLevel and the counters, publishes it, and
// prepares the state that SettleEnd works with.
void BattleBot::EndLevel(bool won, bool timedOut) {
    report.result = won ? Result::Win : Result::Lose;
    watch.EndLevel(won);
    report.timedOut = timedOut;
    report.frames = framesInLevel;
    report.turns = counters ? counters->volleys : 0;
    report.arrows = counters ? counters->arrows : 0;
    report.headshots = HeadShots() - headshotsAtStart;
    report.bought = merge.Result().bought;
    report.merged = merge.Result().merged;
    report.power = merge.Result().power;
    report.key = UIKeyCounter::Instance && UIKeyCounter::Instance->isKeyAdded;
    // A key taken in a won level is added on top of the saved count: 1 saved becomes 2 in the
    // report. A lost level reports the saved count alone.
    if (GameManager::GameData && GameManager::GameData->main.saves)
        report.keys = GameManager::GameData->main.saves->GetPref(Prefs::KeysCount).AsInt() + (report.key && won ? 1 : 0);
    ready = report;
    phase = Phase::Ending;
    // The starting balance for the reward, read before any end button is tapped.
    pointsAtEnd = Points();
    rouletteChoice = false;
    tapStep = -1;
    // The win window opens two seconds after the win; the buttons are pressed a little later.
    wait = 150;
    // If the level ended in the middle of a pull, the pointer is still down and has to be
    // released, or the next tap would begin with it held.
    if (drag.step >= 0) engine::Input::PointerUp(drag.end);
    drag = Drag{};
}

void BattleBot::Battle(LevelManager& level) {
    // The end stage covers wins and losses alike, and winStarted tells them apart. Without a
    // UIManager the level counts as lost.
    if (GameManager::GameStage == GameStage::EndWait) {
        EndLevel(UIManager::Instance && UIManager::Instance->winStarted, false);
        return;
    }
    if (framesInLevel > frameLimit) {
        engine::Log::Warning("autoplay: level \"" + report.name + "\" ran past " + std::to_string(frameLimit) +
                             " frames; it counts as lost");
        // Who held out, so a level that stalls can be told apart from one that is too strong.
        for (const Bastion* side : {level.Player(), level.Enemy()}) {
            const BastionMans* crew = side ? side->GetMans() : nullptr;
            if (!crew) continue;
            std::string left;
            for (const auto& m : crew->arrowmans) {
                if (!m) continue;
                const engine::Vector3 p = m->transform().position();
                char at[64];
                std::snprintf(at, sizeof at, " (%.1f, %.1f, %.1f)", p.x, p.y, p.z);
                left += " " + m->gameObject().name + at;
            }
            engine::Log::Warning("autoplay: " + side->gameObject().name + " still has" + (left.empty() ? " nobody" : left));
        }
        if (UIManager::Instance) UIManager::Instance->Loose();
        EndLevel(false, true);
        return;
    }
    // A pull in progress is carried through before the turn is checked again, so it is never left
    // half done.
    if (drag.step >= 0) {
        DriveDrag();
        return;
    }
    // The bomb lesson dims the field until the bomb is chosen: the bot taps it, as the hand shows.
    if (lesson && lesson->tutor && lesson->tutor->activeInHierarchy() && lesson->bombBtn) {
        const Vector2 at = Centre(*lesson->bombBtn);
        // Presses on one frame and releases on the next, repeating for as long as the lesson is
        // showing.
        if (lessonPressed) engine::Input::PointerUp(at);
        else engine::Input::PointerDown(at);
        lessonPressed = !lessonPressed;
        return;
    }
    auto* player = dynamic_cast<Player_Bastion*>(level.Player());
    const bool myTurn = player && level.turn == LevelManager::Turn::Player && player->enabled() && !player->IsThrowed &&
                        !player->GetWait() && !player->Locker();
    if (!myTurn) {
        turnSeen = false;
        return;
    }
    // The thinking time is drawn once, on the first frame of the turn; turnSeen is cleared when
    // the turn passes, so the next one draws anew.
    if (!turnSeen) {
        turnSeen = true;
        wait = static_cast<int>(Uniform(static_cast<float>(skill.thinkFramesMin), static_cast<float>(skill.thinkFramesMax)));
        return;
    }
    if (--wait > 0) return;
    PlanShot(level, *player);
}

void BattleBot::PlanShot(LevelManager& level, Player_Bastion& player) {
    Bastion* enemy = level.Enemy();
    BastionMans* crew = enemy ? enemy->GetMans() : nullptr;
    // A member vector is reused so that its storage survives from shot to shot.
    std::vector<Arrowman*>& living = livingScratch;
    living.clear();
    if (crew)
        for (const auto& m : crew->arrowmans)
            if (m) living.push_back(m.get());
    if (living.empty()) return;
    Arrowman* target = living[std::uniform_int_distribution<size_t>(0, living.size() - 1)(rng)];
    Vector3 aim = AimPoint(*target);
    // A golden balloon over the field is worth a turn now and then, as a player sees it.
    bool forKey = false;
    // The chance is rolled only when a key is actually hanging and the bot isn't shooting short on
    // purpose.
    if (const Arrowman* key = KeyGenerator::Instance ? KeyGenerator::Instance->HangingKey() : nullptr;
        key && !skill.aimShort && Uniform(0, 1) < skill.keyChance) {
        forKey = true;
        const BaloonKey* balloon = key->GetComponentInParent<BaloonKey>();
        const auto* trigger = balloon && balloon->collider ? dynamic_cast<const engine::SphereCollider*>(balloon->collider.get()) : nullptr;
        aim = trigger ? balloon->transform().TransformPoint(trigger->center) : key->transform().position();
    }

    const float g = glm::length(engine::Physics::gravity);
    // The strength of a full pull along each axis, as LaunchAt expects it. The sign of maxForce.x
    // is dropped here.
    const float a = player.XOrt * std::fabs(player.maxForce.x);
    const float b = player.YOrt * player.maxForce.y;
    const Vector2 extra = (player.GetMans() ? player.GetMans()->forceOffcet : Vector2(0)) + Vector2(0.2f, 0);
    float elevation;
    const ShootTutorial* hint = ShootTutorial::Instance.get();
    if (hint && !hint->isTutor && hint->level <= 2 && !hint->sprites.empty() && !skill.aimShort) {
        // A newcomer follows the hint arc: a full pull in its direction.
        const engine::Vector2 f = hint->TargetForce();
        forKey = false;
        // Undoes LaunchAt's scaling to recover the angle. With a = 20 and b = 10, a force of
        // (17.3, 5) gives the ratios 0.87 and 0.5, which is 30 degrees.
        elevation = std::atan2(f.y / b, f.x / a) * engine::Mathf::Rad2Deg;
    } else if (skill.aimShort) {
        // Steep and hard into the ground in front of its own tower.
        elevation = 88;
    } else {
        elevation = SolveElevation(player.trajectoryOffcet, aim, a, b, extra, g, player.minimumAngle,
                                   player.minForce, player.maxForce);
        elevation += Normal(skill.angleErrorDeg);
        // A blunder is a fixed error added to the normal scatter, up or down with equal chance.
        if (Uniform(0, 1) < skill.blunderChance) elevation += Uniform(0, 1) < 0.5f ? -skill.blunderDeg : skill.blunderDeg;
    }
    // Applied last because the errors may have pushed the angle outside the permitted range.
    elevation = engine::Mathf::Clamp(elevation, player.minimumAngle + 0.2f, 89.0f);

    if (skill.useBombs && !skill.aimShort && !forKey && BombAdder::BombsCount > 0)
        if (BulletSelector* selector = player.GetComponent<BulletSelector>()) selector->SetBullet(1);

    // A pull a little past full strength, so only the direction sets the flight.
    const float length = player.forceSence / 100.0f * Player_Bastion::sceen * 1.15f;
    const float e = elevation * engine::Mathf::Deg2Rad;
    drag.start = Vector2(static_cast<float>(engine::Screen::width) * 0.62f, static_cast<float>(engine::Screen::height) * 0.55f);
    // The pull goes backwards from the shot: at 45 degrees and length 100, the end is about 70.7
    // lower in both x and y.
    drag.end = drag.start - Vector2(std::cos(e), std::sin(e)) * length;
    drag.step = 0;
    DriveDrag();
}

// Performs one step per call: the press at 0, moves from 1 to 6, then nothing until the hold is
// over. With holdFrames at 10, steps 7 to 15 are idle and step 16 releases, after which the drag
// is reset.
void BattleBot::DriveDrag() {
    if (drag.step == 0) {
        engine::Input::PointerDown(drag.start);
    } else if (drag.step <= kDragFrames) {
        const float f = static_cast<float>(drag.step) / kDragFrames;
        engine::Input::PointerMove(drag.start + (drag.end - drag.start) * f);
    } else if (drag.step >= kDragFrames + skill.holdFrames) {
        engine::Input::PointerUp(drag.end);
        drag = Drag{};
        return;
    }
    ++drag.step;
}

}  // namespace content
