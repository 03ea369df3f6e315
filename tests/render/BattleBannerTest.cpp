// The game canvas of the real game: its labels print where they are anchored, and a person's taps
// carry the game's own flow on: the start button, the end windows' buttons.
#include "content/BattleBot.h"
#include "content/CanvasTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/AnalyticsManager.h"
#include "engine/ui/UITree.h"
#include "game/battle/BastionMans.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/UIStats.h"
#include "game/rewards/CoinExploder.h"
#include "game/rewards/UIRouletteChance.h"
#include "game/rewards/UIRouletteLogic.h"
#include "tests/render/BattleGameFixture.h"

using namespace engine;
using battle_render::StepUntil;
using battle_render::Tap;

namespace {

// A canvas label by its object's name.
Text* Label(const std::string& objectName) {
    // The search takes in inactive objects too, which is how a test can find a hidden label and
    // check that it is hidden. The first match wins, and a missing name gives nullptr, so callers
    // check before they dereference.
    for (Text* l : Runtime::FindObjectsOfType<Text>(true))
        if (l->gameObject().name == objectName) return l;
    return nullptr;
}

// Whether the canvas draws the element now (active, enabled, on an enabled canvas).
bool Drawn(const Graphic& g) {
    // The walk below is matched by rectangle alone and says nothing of this one graphic's own
    // switch, so that is checked first.
    if (!g.enabled()) return false;
    for (const UIElement& e : UITree::Walk())
        if (e.rect == &g.rectTransform()) return true;
    return false;
}

// Edges are fractional screen pixels, unlike battle_render::Box, whose edges are whole pixels.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A null handle counts as not showing. Only the object's own switch is read, so an inactive parent
// goes unnoticed here.
bool Showing(const Handle<GameObject>& o) { return o && o->activeSelf(); }

// Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the rectangle. The
// result is used directly as a tap position. The object must have a RectTransform.
Vector2 Centre(GameObject& o) {
    const auto c = o.GetComponent<RectTransform>()->GetWorldCorners();
    return (c[0] + c[2]) * 0.5f;
}

// Pixels inside a label's box that pass `test`.
template <class F>
int Ink(const Picture& pic, const Box& b, F test) {
    // Edges are cut to whole pixels and both ends are scanned: x from 10.4 to 12.9 visits columns
    // 10, 11 and 12, three columns for a width of 2.5. A count can therefore slightly exceed
    // Area() of the same box.
    int n = 0;
    for (int y = static_cast<int>(b.y0); y <= static_cast<int>(b.y1); ++y)
        for (int x = static_cast<int>(b.x0); x <= static_cast<int>(b.x1); ++x) n += test(pic.At(x, y)) ? 1 : 0;
    return n;
}

float Area(const Box& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); }

// White needs every channel above 0.85, while the shadow test bounds the sum, a mean below 0.2 per
// channel. Blended edge pixels between the two count for neither, so the tests ask for a modest
// share of the box and not for full cover.
bool White(const Color& c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }
bool ShadowInk(const Color& c) { return c.r + c.g + c.b < 0.6f; }

class BannerPictureTest : public BattleRenderTest {
protected:
    // Where a label's ink goes on screen.
    static Box InkBox(Text& label) {
        // EXPECT is used because a function that returns a value cannot hold an ASSERT. An empty
        // label is reported by name and the test goes on with the empty box.
        const Rect r = label.screenInkRect();
        EXPECT_GT(r.width, 0) << label.gameObject().name;
        return {r.x, r.y, r.xMax(), r.yMax()};
    }
};

TEST_F(BannerPictureTest, LevelBannerPrintsTheLevelNumberAtTheTopWithItsShadow) {
    StartGame(1);
    Runtime::StepFrames(30);
    Text* level = Label("LevelText");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->text, "Level 1");
    const Box b = InkBox(*level);
    const Picture pic = Shot("level_banner");
    // Centred near the top, in the top tenth of the screen.
    EXPECT_NEAR((b.x0 + b.x1) / 2, pic.width / 2.0f, 3);
    // Screen y grows upwards, so the label's lower edge must lie above nine tenths of the height:
    // over 900 in a picture 1000 pixels high.
    EXPECT_GT(b.y0, pic.height * 0.9f);
    EXPECT_LT(b.y1, static_cast<float>(pic.height));
    EXPECT_GT(Ink(pic, b, White), Area(b) * 0.12f) << "white glyphs";
    EXPECT_GT(Ink(pic, b, ShadowInk), Area(b) * 0.03f) << "their dark outline";
    // The start button starts the battle, so no tap hint covers the board.
    Text* hint = Label("StartText");
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->gameObject().activeInHierarchy());
    EXPECT_EQ(hint->text, "Tap to start");  // the language table's word
}

TEST_F(BannerPictureTest, AimReadoutShowsLowOnTheScreenOnlyWhileDragging) {
    StartGame(1);
    content::BattleBot bot(1, content::BotSkill{});
    UIStats* readout = Runtime::FindObjectOfType<UIStats>();
    ASSERT_NE(readout, nullptr);
    ASSERT_TRUE(game->PlayUntil(bot, [&] { return bot.InBattle(); }, 900));
    // The condition is never true, so this just plays on for its limit of 5, and the false result
    // is ignored on purpose.
    game->PlayUntil(bot, [] { return false; }, 5);
    // A drag already under way would put the readout into the "before" picture.
    ASSERT_FALSE(Input::GetMouseButton(0));
    Picture pic = Shot("before_drag");
    for (Text* l : {readout->angle.get(), readout->force.get()}) {
        EXPECT_FALSE(Drawn(*l));
        EXPECT_EQ(Ink(pic, InkBox(*l), White), 0) << "no readout before the drag";
    }
    ASSERT_TRUE(game->PlayUntil(bot, [] { return Input::GetMouseButton(0); }, 300)) << "the bot never aimed";
    // Lets the drag develop before the picture is taken. The bot may let go meanwhile, so the
    // button is checked again afterwards.
    game->PlayUntil(bot, [] { return false; }, 40);
    ASSERT_TRUE(Input::GetMouseButton(0));
    ASSERT_TRUE(readout->ShouldShow());
    pic = Shot("aiming");
    for (Text* l : {readout->angle.get(), readout->force.get()}) {
        SCOPED_TRACE(l->gameObject().name);
        EXPECT_TRUE(Drawn(*l));
        const Box b = InkBox(*l);
        EXPECT_LT(b.y1, pic.height * 0.2f) << "near the bottom";
        EXPECT_GT(b.y0, 0.0f);
        EXPECT_GT(Ink(pic, b, White), Area(b) * 0.08f) << l->text;
    }
    // The degree sign takes more than one byte in UTF-8, so it is searched for as a string, while
    // the percent sign fits a char.
    EXPECT_NE(readout->angle->text.find("°"), std::string::npos);
    EXPECT_NE(readout->force->text.find('%'), std::string::npos);

    ASSERT_TRUE(game->PlayUntil(bot, [] { return !Input::GetMouseButton(0); }, 300));
    // The readout gets a moment to react to the release before it is checked.
    game->PlayUntil(bot, [] { return false; }, 2);
    EXPECT_FALSE(Drawn(*readout->angle)) << "gone after the release";
    EXPECT_FALSE(Drawn(*readout->force));
}

// The taps of a person, on the real game without a window.
class BannerTapTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<RealGame>(1, true);
        // The order matters: the level first, then its canvas, then the input lock. A tap sent
        // before the lock goes would be swallowed, and the tests would fail for the wrong reason.
        ASSERT_TRUE(game->WaitForLevel());
        ASSERT_TRUE(StepUntil(battle_render::LevelUp, 60));
        // The windows take taps once the services have opened the game.
        ASSERT_TRUE(StepUntil(battle_render::Unlocked, 600));
        Runtime::StepFrames(2);
    }
    void TearDown() override { game.reset(); }

    // Reads the save afresh on each call, so values taken before and after a tap can be compared.
    static int Pref(Prefs key) { return GameManager::GameData->main.saves->GetPref(key).AsInt(); }
    static void TapMiddle() { Tap(battle_render::ScreenMiddle()); }
    // Tap() steps two frames, and the third lets the level's stage follow the button.
    static void PressStart() {
        Tap(battle_render::StartButton());
        Runtime::Step();
    }

    std::unique_ptr<RealGame> game;
};

TEST_F(BannerTapTest, StartButtonStartsTheBattleAndItsTapIsNoShot) {
    LevelManager& level = *GameManager::CurrentLevel;
    ASSERT_EQ(level.gameStage, LevelManager::GameStage::Merge);
    TapMiddle();
    EXPECT_EQ(level.gameStage, LevelManager::GameStage::Merge) << "a tap on the board starts nothing";
    EXPECT_EQ(CameraFollow::Instance->GetMode(), CameraMode::Merge);
    // Tap() is called directly instead of PressStart(), so the camera and the crews are checked
    // before the stage is given its extra frames.
    Tap(battle_render::StartButton());
    EXPECT_EQ(CameraFollow::Instance->GetMode(), CameraMode::Player);
    EXPECT_FALSE(level.Player()->GetMans()->arrowmans.empty()) << "crews found";
    EXPECT_TRUE(StepUntil([&] { return level.gameStage == LevelManager::GameStage::Game; }, 2));
    // Enough frames for a tap mistaken for a shot to show up as a throw or a change of turn.
    Runtime::StepFrames(30);
    EXPECT_FALSE(dynamic_cast<Player_Bastion*>(level.Player())->IsThrowed);
    EXPECT_EQ(level.turn, LevelManager::Turn::Player);
}

// A person's way through the win window: the roulette's no-thanks, then next (tapped twice).
TEST_F(BannerTapTest, TapsOnTheWinWindowsButtonsGoToTheNextLevelOnce) {
    PressStart();
    // Points and reward are read before the win, as the base for the sums below.
    const int points = Pref(Prefs::Points);
    const int reward = GameManager::CurrentLevel->RewardCoins();
    UIManager& ui = *UIManager::Instance;
    // The rest of the test goes through the roulette, so its chance and the random state must be
    // set before Win() is called.
    ui.winUI->GetComponent<UIRouletteChance>()->chance = 1;
    ControlledRandom::randoms.clear();
    ui.Win();
    Runtime::StepFrames(60);
    TapMiddle();  // before the window: nothing
    ASSERT_TRUE(StepUntil([&] { return Showing(ui.winUI); }, 120));
    UIRouletteLogic* roulette = ui.winUI->GetComponentInChildren<UIRouletteLogic>(true);
    ASSERT_NE(roulette, nullptr);
    ASSERT_TRUE(StepUntil([&] { return roulette->noThanksBtn->activeInHierarchy(); }, 150));
    Runtime::StepFrames(40);  // grown in
    Tap(Centre(*roulette->noThanksBtn));
    EXPECT_EQ(Pref(Prefs::Points), points + reward) << "the plain reward";
    // The saved index counts from 0 and has already moved on to 1, while the level still standing
    // is Level1 until the next button is tapped.
    EXPECT_EQ(Pref(Prefs::Level), 1);
    ASSERT_TRUE(ui.nextBtn->gameObject().activeInHierarchy());
    EXPECT_EQ(GameManager::CurrentLevel->gameObject().name, "Level1");
    // The coins burst out of the reward and fly into the counter.
    auto* burst = Runtime::FindObjectOfType<CoinExploder>();
    ASSERT_NE(burst, nullptr);
    ASSERT_TRUE(StepUntil([&] { return burst->pool.size() == 26; }, 30));
    EXPECT_TRUE(StepUntil([&] { return burst->pool[0] && burst->pool[0]->gameObject().activeInHierarchy(); }, 10));

    // The position is kept because both taps must land on the same spot, whatever the first one
    // does to the window. The first release and the second press fall between the same two steps:
    // down, step, up and down, step, up, step.
    const Vector2 next = Centre(ui.nextBtn->gameObject());
    Input::PointerDown(next);
    Runtime::Step();
    Input::PointerUp(next);
    Tap(next);
    ASSERT_TRUE(StepUntil(battle_render::LevelUp, 60));
    // A second press taken as another advance would push the index past 1 or the level past
    // Level2, and a second payment would raise the points.
    EXPECT_EQ(Pref(Prefs::Level), 1);
    EXPECT_EQ(Pref(Prefs::CompletedLevels), 2);
    EXPECT_EQ(Pref(Prefs::Points), points + reward);
    EXPECT_EQ(GameManager::CurrentLevel->gameObject().name, "Level2");
    Runtime::Step();
    EXPECT_EQ(Label("LevelText")->text, "Level 2");
    // The canvas is looked up again through Instance, since `ui` was bound before the level
    // changed.
    EXPECT_FALSE(Showing(UIManager::Instance->winUI));
}

TEST_F(BannerTapTest, TheLoseWindowsRestartButtonRestartsWithHalfTheReward) {
    PressStart();
    const int points = Pref(Prefs::Points);
    // The reward is cut to a whole number before halving, and the division drops the remainder:
    // 25.9 becomes 25, then 12.
    const int half = static_cast<int>(GameManager::CurrentLevel->rewardCoins) / 2;
    UIManager::Instance->Loose();
    Runtime::StepFrames(30);
    TapMiddle();  // beside the buttons: nothing
    EXPECT_TRUE(Showing(UIManager::Instance->deathUI));
    Tap(Centre(UIManager::Instance->deathUI->transform().Find("Panel")->Find("RestartButton")->gameObject()));
    ASSERT_TRUE(StepUntil(battle_render::LevelUp, 60));
    // A loss leaves the saved index at 0, so the same level comes up again, back on the merge
    // board and not in battle.
    EXPECT_EQ(Pref(Prefs::Level), 0);
    EXPECT_EQ(Pref(Prefs::CompletedLevels), 1);
    EXPECT_EQ(Pref(Prefs::Points), points + half);
    EXPECT_EQ(GameManager::CurrentLevel->gameObject().name, "Level1");
    EXPECT_EQ(GameManager::CurrentLevel->gameStage, LevelManager::GameStage::Merge);
}

}  // namespace
