// A newcomer's first two levels, played headless from a fresh data folder with injected touches:
// the first battle starts by itself under the hint arc, the second level has the player buy two
// archers and merge them, and neither lesson comes back once done.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "content/BattleBot.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BombAdder.h"
#include "game/battle/BulletSelector.h"
#include "game/battle/Destroyable.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/Trajectory.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/merge/Merger.h"
#include "game/merge/SaveLoad.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/PrivacyWindowAnimations.h"
#include "game/tutorials/BombTutorialAdd.h"
#include "game/tutorials/ShootTutorial.h"
#include "tests/support/RealGame.h"

namespace {

using engine::Vector2;
using engine::Vector3;

engine::GameObject* Named(engine::Transform& root, const std::string& name) {
    if (root.gameObject().name == name) return &root.gameObject();
    for (int i = 0; i < root.childCount(); ++i)
        if (engine::GameObject* o = Named(*root.GetChild(i), name)) return o;
    return nullptr;
}

engine::GameObject* OnCanvas(const std::string& name) {
    engine::GameObject* o = GameManager::Canvas ? Named(GameManager::Canvas->transform(), name) : nullptr;
    EXPECT_NE(o, nullptr) << name;
    return o;
}

// Absent counts as not shown: the side buttons are not made on the first levels at all.
bool Shown(const std::string& name) {
    const engine::GameObject* o = GameManager::Canvas ? Named(GameManager::Canvas->transform(), name) : nullptr;
    return o && o->activeInHierarchy();
}

float MovedBy(const std::string& name) {
    const engine::GameObject* o = OnCanvas(name);
    return o ? o->GetComponent<engine::RectTransform>()->anchoredPosition.x : 0;
}

Vector2 CentreOf(const std::string& name) {
    const engine::GameObject* o = OnCanvas(name);
    return o ? o->GetComponent<engine::RectTransform>()->screenPosition() : Vector2(-1);
}

void Tap(RealGame& game, Vector2 at) {
    engine::Input::PointerDown(at);
    game.Step();
    engine::Input::PointerUp(at);
    game.Step();
}

Vector2 ScreenOf(const Vector3& world) {
    const Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
}

Player_Bastion& PlayerOf(LevelManager& level) { return *dynamic_cast<Player_Bastion*>(level.Player()); }

// A full pull in the direction that makes the bastion's force `f`, begun in the middle of the field.
Vector2 PullEnd(const Player_Bastion& p, Vector2 start, Vector2 f, float turnDegrees = 0) {
    const float a = std::atan2(f.y / (p.YOrt * p.maxForce.y), f.x / (p.XOrt * std::fabs(p.maxForce.x))) +
                    turnDegrees * engine::Mathf::Deg2Rad;
    const float shortSide = static_cast<float>(std::min(engine::Screen::width, engine::Screen::height));
    const float length = p.forceSence / 100.0f * shortSide * 1.2f;
    return start - Vector2(std::cos(a), std::sin(a)) * length;
}

void MovePointer(RealGame& game, Vector2 from, Vector2 to, int frames) {
    for (int i = 1; i <= frames; ++i) {
        engine::Input::PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
        game.Step();
    }
}

bool AllDots(const ShootTutorial& hint, bool green) {
    if (hint.sprites.empty()) return false;
    for (const auto& dot : hint.sprites) {
        const engine::Color c = dot->GetEffectiveColor();
        const bool isGreen = c.g > 0.9f && c.r < 0.1f && c.b < 0.1f;
        const bool isGray = std::fabs(c.r - hint.gray.r) < 0.05f && std::fabs(c.g - hint.gray.g) < 0.05f;
        if (green ? !isGreen : !isGray) return false;
    }
    return true;
}

bool PlayersTurn(LevelManager& level) {
    Player_Bastion& p = PlayerOf(level);
    return level.turn == LevelManager::Turn::Player && p.enabled() && !p.IsThrowed &&
           level.gameStage == LevelManager::GameStage::Game && CameraFollow::Instance->GetMode() == CameraMode::Player;
}

// The consent window of a first start holds the game until it is accepted.
void AcceptConsent(RealGame& game) {
    for (int f = 0; f < 600 && !(AnalyticsManager::Instance && !AnalyticsManager::Instance->_lockUI); ++f) game.Step();
    PrivacyWindowAnimations* privacy = PrivacyWindowAnimations::Instance.get();
    if (!privacy || !privacy->isShowed) return;
    game.Step(60);  // scaled in
    engine::GameObject* accept = Named(privacy->transform(), "AcceptButton");
    ASSERT_NE(accept, nullptr);
    Tap(game, accept->GetComponent<engine::RectTransform>()->screenPosition());
    for (int f = 0; f < 120 && privacy->isShowed; ++f) game.Step();
    ASSERT_FALSE(privacy->isShowed);
}

Vector3 CellTop(const Merger& board, engine::Vector2Int c) {
    return board.Holder()->TransformPoint(
        Vector3(board.cellSize * static_cast<float>(c.x), 0, board.cellSize * static_cast<float>(c.y)));
}

// The level of the list index `index` as a newcomer meets it at level number `number`.
LevelManager* Reload(RealGame& game, int index, int number) {
    game.Saves().SetPref(Prefs::Level, PrefValue(index));
    game.Saves().SetPref(Prefs::CompletedLevels, PrefValue(number));
    GameManager::Restart();
    game.Step();
    return game.WaitForLevel();
}

}  // namespace

TEST(Tutorials, TheFirstBattleStartsByItselfAndItsHintArcTurnsGreenOnlyOnTheWinningAim) {
    RealGame game(1);
    engine::Handle<LevelManager> level = game.WaitForLevel();
    ASSERT_TRUE(level);
    EXPECT_EQ(game.Saves().GetPref(Prefs::CompletedLevels).AsInt(), 1);
    game.Step(10);
    // No input at all: the battle is on, and the merge buttons and side buttons are out of the way.
    EXPECT_EQ(level->gameStage, LevelManager::GameStage::Game);
    EXPECT_EQ(CameraFollow::Instance->GetMode(), CameraMode::Player);
    EXPECT_EQ(MovedBy("MergeButtons"), -10000);
    EXPECT_FALSE(Shown("SideButtons"));

    ShootTutorial& hint = *ShootTutorial::Instance;
    Player_Bastion& player = PlayerOf(*level);
    ASSERT_TRUE(hint.line);
    ASSERT_EQ(hint.sprites.size(), hint.line->GetDots().size());
    ASSERT_FALSE(hint.sprites.empty());
    // The arc drawn is the flight of the level's target force from the crew's middle.
    const auto& dots = hint.line->GetDots();
    for (size_t i = 0; i < dots.size(); ++i) {
        const Vector3 want = Trajectory::PointAt(player.trajectoryOffcet, hint.force, hint.line->dotSpacing * static_cast<float>(i + 1));
        EXPECT_LT(glm::length(dots[i]->position() - want), 1e-3f) << "dot " << i;
    }
    // The crew's own spread is kept for the aim that matches.
    EXPECT_EQ(hint.startRndOffcet, BastionMans().arrowRandomOffcet);
    EXPECT_EQ(hint.startOverride, BastionMans().overrideRandomArrow);

    AcceptConsent(game);
    for (int f = 0; f < 600 && !PlayersTurn(*level); ++f) game.Step();
    ASSERT_TRUE(PlayersTurn(*level));
    EXPECT_TRUE(Shown("AimHint")) << "the hand shows the drag at the start of the first turn";
    game.Step(20);
    EXPECT_TRUE(AllDots(hint, false)) << "grey while nobody aims";

    // A pull in the hint's direction, held while the aim settles: green, and the crew's own spread.
    const Vector2 start(static_cast<float>(engine::Screen::width) * 0.62f, static_cast<float>(engine::Screen::height) * 0.55f);
    engine::Input::PointerDown(start);
    game.Step();
    EXPECT_FALSE(Shown("AimHint")) << "the first touch puts the hand away";
    EXPECT_TRUE(hint.line->dotsParent->activeSelf()) << "the hint arc shows while the finger is down";
    const Vector2 onHint = PullEnd(player, start, hint.force);
    MovePointer(game, start, onHint, 8);
    game.Step(80);
    EXPECT_LT(glm::length(player.currentForce - hint.force), 0.5f);
    EXPECT_TRUE(AllDots(hint, true));
    EXPECT_EQ(player.GetMans()->GetOverrideOffcet(), (std::vector<float>{hint.startRndOffcet, hint.startOverride}));

    // Twenty degrees off: grey again, and the volley would scatter.
    MovePointer(game, onHint, PullEnd(player, start, hint.force, 20), 8);
    game.Step(80);
    EXPECT_GT(glm::length(player.currentForce - hint.force), 0.5f);
    EXPECT_TRUE(AllDots(hint, false));
    EXPECT_EQ(player.GetMans()->GetOverrideOffcet(), (std::vector<float>{0, 0}));
    engine::Input::PointerUp(engine::Vector2(engine::Input::mousePosition()));
    game.Step();
    EXPECT_TRUE(player.IsThrowed);

    // The hand is gone for good: the next player turn starts without it.
    for (int f = 0; f < 3000 && (PlayersTurn(*level) || !level->enemyTurns); ++f) game.Step();
    for (int f = 0; f < 3000 && level && !PlayersTurn(*level); ++f) game.Step();
    ASSERT_TRUE(level && PlayersTurn(*level));
    EXPECT_FALSE(Shown("AimHint"));

    // Following the hint wins the level.
    content::BattleBot bot(1, SharpSkill());
    const auto report = game.Play(bot);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->result, content::BattleBot::Result::Win);
}

TEST(Tutorials, TheSecondLevelHasTheNewcomerBuyTwoArchersAndMergeThemOnce) {
    RealGame game(2);
    ASSERT_TRUE(game.WaitForLevel());
    game.Saves().SetPref(Prefs::Points, PrefValue(300));
    engine::Handle<LevelManager> level = Reload(game, 1, 2);
    ASSERT_TRUE(level);
    AcceptConsent(game);
    game.Step(60);  // the merge view glides into place
    Merger& board = *Merger::Instance;
    EXPECT_EQ(board.GetUnitsCount(), 0);
    EXPECT_TRUE(Shown("BuyHint"));
    EXPECT_FALSE(Shown("MergeHint"));
    EXPECT_FALSE(Shown("StartButton")) << "no battle before the lesson";
    EXPECT_FALSE(board.enabled()) << "nothing to drag yet";

    const Vector2 buy = CentreOf("BuyButton");
    Tap(game, buy);
    game.Step(5);
    ASSERT_EQ(board.GetUnitsCount(), 1);
    EXPECT_EQ(board.unitPoses[0]->pos, engine::Vector2Int(0, 0)) << "the first archer lands where the hand points next";
    EXPECT_TRUE(Shown("BuyHint"));
    Tap(game, buy);
    game.Step(2);
    ASSERT_EQ(board.GetUnitsCount(), 2);
    EXPECT_FALSE(Shown("BuyButton"));
    EXPECT_FALSE(Shown("BuyHint"));
    EXPECT_TRUE(board.enabled());
    game.Step(40);  // half a second
    EXPECT_TRUE(Shown("MergeHint"));

    ArrowmanData* a = board.unitPoses[0].get();
    ArrowmanData* b = board.unitPoses[1].get();
    auto body = [](const ArrowmanData& u) { return u.transform().position() + Vector3(0, 1, 0); };
    auto drag = [&](Vector2 from, Vector2 to) {
        engine::Input::PointerDown(from);
        game.Step(8);
        MovePointer(game, from, to, 12);
        game.Step(15);
        engine::Input::PointerUp(to);
        game.Step(20);
    };
    // A drop on a free cell does not count: the archer goes home and the lesson goes on.
    const engine::Vector2Int home = a->pos;
    // In the front row, so no archer stands between its middle and the camera.
    engine::Vector2Int free{0, 1};
    for (const auto& h : board.unitPoses)
        if (h->pos == free) free = {0, -1};
    drag(ScreenOf(body(*a)), ScreenOf(CellTop(board, free)));
    EXPECT_EQ(a->pos, home);
    EXPECT_EQ(board.GetUnitsCount(), 2);
    EXPECT_TRUE(Shown("MergeHint"));
    EXPECT_FALSE(game.Saves().GetPref(Prefs::TutorEnd).AsBool());

    drag(ScreenOf(body(*a)), ScreenOf(CellTop(board, b->pos)));
    game.Step(4);
    ASSERT_EQ(board.GetUnitsCount(), 1);
    EXPECT_EQ(board.unitPoses[0]->level, 2);
    EXPECT_FALSE(Shown("MergeHint"));
    EXPECT_TRUE(Shown("StartButton"));
    EXPECT_TRUE(Shown("BuyButton"));
    EXPECT_TRUE(game.Saves().GetPref(Prefs::TutorEnd).AsBool());
    SaveLoad::SaveData saved;
    ASSERT_TRUE(SaveLoad::FromJson(game.Saves().GetPref(Prefs::Saves).AsString(), saved));
    ASSERT_EQ(saved.units.size(), 1u);
    EXPECT_EQ(saved.units[0].level, 2);

    // Played again, the level is a plain one: the board as saved, every button there.
    level = Reload(game, 1, 2);
    ASSERT_TRUE(level);
    game.Step(60);
    EXPECT_EQ(Merger::Instance->GetUnitsCount(), 1);
    EXPECT_FALSE(Shown("BuyHint"));
    EXPECT_TRUE(Shown("StartButton"));
    EXPECT_TRUE(Merger::Instance->enabled());
}

// Which lesson acts at which level number, before and after the merge lesson was finished.
struct LessonCase {
    int number;     // Prefs.CompletedLevels
    bool tutorEnd;  // Prefs.TutorEnd
    bool startsItself, buyHint, hintArc;
};

class LessonsByLevel : public ::testing::TestWithParam<LessonCase> {};

TEST_P(LessonsByLevel, ActOnlyOnTheirOwnLevelsForANewcomer) {
    const LessonCase& c = GetParam();
    RealGame game(3);
    ASSERT_TRUE(game.WaitForLevel());
    game.Saves().SetPref(Prefs::TutorEnd, PrefValue(c.tutorEnd));
    // Each number on its own level file: the first level's lesson needs the first level's crew.
    LevelManager* level = Reload(game, c.number - 1, c.number);
    ASSERT_NE(level, nullptr);
    game.Step(60);
    EXPECT_EQ(level->gameStage == LevelManager::GameStage::Game, c.startsItself);
    EXPECT_EQ(MovedBy("MergeButtons") == -10000, c.startsItself);
    EXPECT_EQ(Shown("BuyHint"), c.buyHint);
    EXPECT_EQ(ShootTutorial::Instance->line.get() != nullptr, c.hintArc);
    EXPECT_EQ(ShootTutorial::Instance->level, c.number);
    EXPECT_TRUE(OnCanvas("ArrowButton")->GetComponent<engine::Button>()->interactable) << "no bomb lesson is due";
}

INSTANTIATE_TEST_SUITE_P(Table, LessonsByLevel,
                         ::testing::Values(LessonCase{1, false, true, false, true}, LessonCase{2, false, false, true, true},
                                           LessonCase{3, false, false, false, false}, LessonCase{1, true, false, false, false},
                                           LessonCase{2, true, false, false, false}));

// The bomb lesson, as the weapon panel brings it on after the bomb opens: the field is dimmed
// but for the bomb button, the hand shows the drag once the bomb is chosen, a bomb comes every
// turn, the enemy holds out until its building has lost a layer, and winning ends the lesson.
TEST(BombTutorial, DimsAllButTheBombThenShowsTheDragAndIsPlayedOnlyOnce) {
    RealGame game(4);
    ASSERT_TRUE(game.WaitForLevel());
    game.Saves().SetPref(Prefs::TutorEnd, PrefValue(true));
    game.Saves().SetPref(Prefs::TutorialLevelName, PrefValue("BombTutorial"));
    engine::Handle<LevelManager> level = Reload(game, 3, 4);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->gameObject().name, "BombTutorial");
    EXPECT_TRUE(GameManager::isTutorial);
    AcceptConsent(game);
    game.Step(30);
    EXPECT_EQ(BombAdder::BombsCount, 1) << "a bomb from the start";
    EXPECT_TRUE(OnCanvas("BombButton")->activeSelf());
    EXPECT_FALSE(OnCanvas("ArrowButton")->GetComponent<engine::Button>()->interactable) << "only the bomb can be chosen";
    BastionMans& enemies = *level->Enemy()->GetMans();
    auto invulnerable = [&] {
        int n = 0;
        for (const auto& m : enemies.arrowmans) n += m && m->GetData()->godMode ? 1 : 0;
        return n;
    };

    Tap(game, CentreOf("StartButton"));
    for (int f = 0; f < 600 && !PlayersTurn(*level); ++f) game.Step();
    ASSERT_TRUE(PlayersTurn(*level));
    game.Step(20);  // the dimmer fades in
    ASSERT_GT(enemies.arrowmans.size(), 0u);
    EXPECT_EQ(invulnerable(), static_cast<int>(enemies.arrowmans.size()));
    const engine::Image* fader = OnCanvas("TutorialFader")->GetComponent<engine::Image>();
    EXPECT_NEAR(fader->color.a, 0.9f, 1e-3f);
    EXPECT_TRUE(fader->raycastTarget);
    EXPECT_TRUE(Shown("BombHint"));
    EXPECT_FALSE(Shown("AimHint"));

    // A pull on the dimmed field does nothing.
    Player_Bastion& player = PlayerOf(*level);
    const Vector2 start(static_cast<float>(engine::Screen::width) * 0.5f, static_cast<float>(engine::Screen::height) * 0.55f);
    engine::Input::PointerDown(start);
    game.Step();
    MovePointer(game, start, PullEnd(player, start, {10, 12}), 8);
    engine::Input::PointerUp(engine::Vector2(engine::Input::mousePosition()));
    game.Step(5);
    EXPECT_FALSE(player.IsThrowed);

    // The bomb, as the hand points: chosen, the dimmer lifts and the hand shows the drag.
    Tap(game, CentreOf("BombButton"));
    EXPECT_EQ(player.GetComponent<BulletSelector>()->GetBullet(), 1);
    EXPECT_FALSE(Shown("BombHint"));
    EXPECT_FALSE(Shown("BombButton"));
    game.Step(20);
    EXPECT_NEAR(fader->color.a, 0, 1e-3f);
    EXPECT_FALSE(fader->raycastTarget);
    EXPECT_TRUE(Shown("AimHint"));
    engine::Input::PointerDown(start);
    game.Step();
    EXPECT_FALSE(Shown("AimHint")) << "the hand stays until the finger is down";
    MovePointer(game, start, PullEnd(player, start, {10, 12}), 8);
    game.Step(60);
    engine::Input::PointerUp(engine::Vector2(engine::Input::mousePosition()));
    game.Step();
    EXPECT_TRUE(player.IsThrowed);
    EXPECT_EQ(BombAdder::BombsCount, 0);

    // The next turn change hands out a bomb again, and the bomb button is back.
    for (int f = 0; f < 3000 && level->turn == LevelManager::Turn::Player; ++f) game.Step();
    EXPECT_EQ(BombAdder::BombsCount, 1);
    EXPECT_TRUE(OnCanvas("BombButton")->activeSelf());

    // The enemy stays unhurt until a layer of its building has fallen and the turn has changed.
    auto* rules = level->GetComponent<BombTutorialAdd>();
    ASSERT_TRUE(rules && rules->build);
    if (rules->build->layer == 0) {
        EXPECT_EQ(invulnerable(), static_cast<int>(enemies.arrowmans.size()));
        rules->build->Demolish(rules->build->transform().position());
        EXPECT_GT(invulnerable(), 0) << "not before the turn changes";
    }
    level->OnChangeTurn.Run();
    EXPECT_EQ(invulnerable(), 0);

    // Won, the lesson is behind the player: the regular level comes next, and stays.
    content::BattleBot bot(4, SharpSkill());
    const auto report = game.Play(bot);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->result, content::BattleBot::Result::Win);
    ASSERT_TRUE(game.PlayUntil(bot, [&] { return !level && GameManager::CurrentLevel; }));
    EXPECT_EQ(GameManager::CurrentLevel->gameObject().name, "Level4");
    EXPECT_FALSE(GameManager::isTutorial);
    EXPECT_EQ(game.Saves().GetPref(Prefs::TutorialLevelName).AsString(), "");
    EXPECT_EQ(game.Saves().GetPref(Prefs::EndedTutorial).AsString(), "{\"list\":[\"BombTutorial\"]}");
}

// The bot goes through the bomb lesson on its own, tapping the bomb the hand points at.
TEST(BombTutorial, TheBotPassesIt) {
    RealGame game(5);
    ASSERT_TRUE(game.WaitForLevel());
    game.Saves().SetPref(Prefs::TutorEnd, PrefValue(true));
    game.Saves().SetPref(Prefs::TutorialLevelName, PrefValue("BombTutorial"));
    ASSERT_TRUE(Reload(game, 3, 4));
    content::BattleBot bot(5, content::BotSkill{});
    const auto report = game.Play(bot);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->name, "BombTutorial");
    EXPECT_EQ(report->result, content::BattleBot::Result::Win);
    EXPECT_FALSE(report->timedOut);
}
