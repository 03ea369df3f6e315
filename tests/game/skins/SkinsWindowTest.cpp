/*
 * Tests the skins as the player meets them: tower and podiums on the merge board, the paged list,
 * the turning preview, the fog of the skins view, the scenery and the ad that opens a skin. The
 * board and ad tests load a level with the packaged skins, while the others build small scenes by
 * hand. Preferences that shape a scene are saved before it is loaded. Manager instances, screen
 * size and render settings are shared by the whole program, so the tests that change screen or
 * render settings put them back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/merge/Merger.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/skins/AfterGameMaterials.h"
#include "game/skins/BastionSkinsManager.h"
#include "game/skins/EnviromentsManager.h"
#include "game/skins/GrassChangeMat.h"
#include "game/skins/SkinsAd.h"
#include "game/skins/SkinsCameraRotate.h"
#include "game/skins/SkinsWindow.h"
#include "game/skins/UIChangeSkinButton.h"
#include "game/skins/UISkinsDawer.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/support/TestGame.h"

using engine::Vector3;

namespace {

// The game's own level with its board and the packaged skins on the player's bastion.
class SkinsOnTheBoard : public ::testing::Test {
protected:
    void Load(int storedPit) {
        game = TestGame::Fresh();
        // Must come before LoadGameScene, because the board takes its open pit from this
        // preference as it starts.
        game->Saves().SetPref(Prefs::MaxPit, PrefValue(static_cast<int32_t>(storedPit)));
        game->AddLevel("Board");
        game->LoadGameScene(2);
        ASSERT_TRUE(BastionSkinsManager::Instance);
        ASSERT_TRUE(Merger::Instance);
    }
    // Skins and Board dereference the instances, so they may be used only after Load has
    // succeeded.
    BastionSkinsManager& Skins() { return *BastionSkinsManager::Instance; }
    Merger& Board() { return *Merger::Instance; }
    std::unique_ptr<TestGame> game;
};

TEST_F(SkinsOnTheBoard, TheWornSkinBuildsTheTowerAndOnePodiumPerPitShowingTheCurrentOne) {
    Load(0);
    ASSERT_GE(Skins().skinsList.size(), 6u);
    ASSERT_TRUE(Skins().tower);
    EXPECT_EQ(Skins().mergers.size(), Board().pits.size());
    for (size_t i = 0; i < Board().pits.size(); ++i) {
        ASSERT_TRUE(Board().pits[i].activeObject) << "pit " << i;
        EXPECT_EQ(Board().pits[i].activeObject.get(), Skins().mergers[i].get());
        // A podium is built for each pit up front, but with stored pit 0 only the first one is
        // switched on.
        EXPECT_EQ(Board().pits[i].activeObject->activeSelf(), i == 0);
    }
}

TEST_F(SkinsOnTheBoard, WearingASkinOnTheSecondPitShiftsItsPodiumAndTheHolder) {
    Load(1);
    SkinObject& s = Skins().skinsList[3];
    // Only index 1 has offsets, so reading the entry of another pit would show at once. The podium
    // must move to (-0.5, 0, 0.25) and the holder to x 0.3.
    s.podiums.offcets = {{0, 0, 0}, {-0.5f, 0, 0.25f}, {0, 0, 0}};
    s.podiums.personsOffcet = {{0, 0, 0}, {0.3f, 0, 0}, {0, 0, 0}};
    // A copy of the handles, taken before SetSkin fills the manager's list with new podiums. After
    // one frame the old handles must be empty.
    std::vector<engine::Handle<engine::GameObject>> old = Skins().mergers;
    Skins().SetSkin(3);
    game->Step(1);
    for (const auto& o : old) EXPECT_FALSE(o) << "an old podium stays";
    engine::GameObject* second = Board().pits[1].activeObject.get();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->activeSelf());
    EXPECT_FALSE(Board().pits[0].activeObject->activeSelf());
    EXPECT_EQ(second->transform().localPosition(), Vector3(-0.5f, 0, 0.25f));
    EXPECT_FLOAT_EQ(Board().Holder()->localPosition().x, 0.3f);
    EXPECT_EQ(game->Saves().GetPref(Prefs::BastionSkin).AsInt(), 3);
}

TEST_F(SkinsOnTheBoard, APitOpenedLaterTakesTheWornSkinsOffsets) {
    Load(0);
    // The offsets change after skin 0 was put on, so the test passes only if NextPit reads them
    // from the worn skin at the moment pit 1 opens.
    Skins().skinsList[0].podiums.offcets = {{0, 0, 0}, {0, 0, 0.5f}, {0, 0, 0}};
    Board().NextPit();
    EXPECT_TRUE(Board().pits[1].activeObject->activeSelf());
    EXPECT_EQ(Board().pits[1].activeObject->transform().localPosition(), Vector3(0, 0, 0.5f));
}

TEST_F(SkinsOnTheBoard, PodiumsBeyondTheBoardsPitsAreNotBuilt) {
    Load(0);
    SkinObject& s = Skins().skinsList[1];
    // Two further levels give the skin more podiums than the board has pits. The surplus must be
    // skipped, so the manager's list keeps the length of the board's.
    s.podiums.podiumLevels.push_back(s.podiums.podiumLevels[0]);
    s.podiums.podiumLevels.push_back(s.podiums.podiumLevels[0]);
    Skins().SetSkin(1);
    EXPECT_EQ(Skins().mergers.size(), Board().pits.size());
}

// A skins list on a canvas of the reference size, with minimal page and button templates.
class SkinsList : public ::testing::Test {
protected:
    void SetUp() override {
        game = TestGame::Fresh();
        game->AddLevel("L0");
        game->LoadGameScene(1);
        tower = &engine::Templates::Register({"ListTower", {}, [](const engine::Template&) -> engine::GameObject& {
                                                  return engine::Runtime::CreateObject("Tower");
                                              }});
        canvas = &engine::UI::CreateCanvas("Canvas");
    }
    // Builds a manager, then a list with its templates and arrows. The manager is started first,
    // because the drawer makes its cells from the manager's skins and their open or locked state.
    UISkinsDawer& Drawer(int skins) {
        auto& m = engine::Runtime::CreateObject("Bastion").AddComponent<BastionSkinsManager>();
        for (int i = 0; i < skins; ++i) {
            SkinObject s;
            s.tower.template_ = tower;
            m.skinsList.push_back(s);
        }
        m.StartObject();
        engine::GameObject& holder = engine::UI::CreateElement("Pages", canvas->transform());
        auto& d = holder.AddComponent<UISkinsDawer>();
        d.pageHolder = holder.GetComponent<engine::RectTransform>();
        // Three columns of 100 make a page 300 wide, the distance that the arrow test expects the
        // holder to travel.
        d.page = engine::Template{"Page", {{"cellWidth", 100}}, [](const engine::Template&) -> engine::GameObject& {
                                      engine::GameObject& p = engine::Runtime::CreateObject("Page");
                                      p.AddComponent<engine::RectTransform>();
                                      p.AddComponent<engine::GridLayoutGroup>().constraintCount = 3;
                                      return p;
                                  }};
        d.skinbtn = engine::Template{"Cell", {}, [](const engine::Template&) -> engine::GameObject& {
                                         engine::GameObject& c = engine::Runtime::CreateObject("Cell");
                                         c.AddComponent<engine::RectTransform>();
                                         auto& b = c.AddComponent<UIChangeSkinButton>();
                                         b.btn = &engine::UI::CreateButton("Card", c.transform());
                                         b.icon = &engine::UI::CreateElement("Icon", c.transform()).AddComponent<engine::RawImage>();
                                         b.lockImage = &engine::UI::CreateElement("Lock", c.transform());
                                         b.comingSoon = &engine::UI::CreateElement("Soon", c.transform());
                                         // Starts switched off, so a cell shows it only if the
                                         // drawer marks the cell as a filler.
                                         b.comingSoon->SetActive(false);
                                         b.select = &engine::UI::CreateElement("Select", c.transform());
                                         return c;
                                     }};
        d.leftBtn = &engine::UI::CreateElement("Left", canvas->transform()).transform();
        d.rightBtn = &engine::UI::CreateElement("Right", canvas->transform()).transform();
        d.skins = &engine::Runtime::CreateObject("Window").AddComponent<SkinsWindow>();
        d.skins->manager = &m;
        d.StartObject();
        // Half a second for the arrows to reach their size before a test reads it.
        game->Step(30);
        return d;
    }
    static std::vector<UIChangeSkinButton*> Buttons(const engine::GameObject& page) {
        // The true argument takes in inactive children, which matters because a page out of view
        // is switched off.
        return page.GetComponentsInChildren<UIChangeSkinButton>(true);
    }
    std::unique_ptr<TestGame> game;
    const engine::Template* tower = nullptr;
    engine::GameObject* canvas = nullptr;
};

TEST_F(SkinsList, TenSkinsMakeTwoPagesAndTheSecondHoldsSkinNineAndEightComingSoon) {
    UISkinsDawer& d = Drawer(10);
    ASSERT_EQ(d.pages.size(), 2u);
    // Nine cells fit on a page, so ten skins need two pages and leave eight fillers. items counts
    // the skins alone: 10, not 18.
    EXPECT_EQ(d.items.size(), 10u);
    const auto second = Buttons(*d.pages[1]);
    ASSERT_EQ(second.size(), 9u);
    // Ids start at zero, so page one holds skins 0 to 8 and the first cell of page two is skin 9.
    EXPECT_EQ(second[0]->skinID, 9);
    EXPECT_TRUE(second[0]->lockImage->activeSelf());  // never opened
    for (size_t k = 1; k < 9; ++k) {
        EXPECT_TRUE(second[k]->comingSoon->activeSelf()) << k;
        EXPECT_FALSE(second[k]->btn->interactable) << k;
        // A filler has no picture to show, so its icon is made fully transparent.
        EXPECT_EQ(second[k]->icon->color.a, 0) << k;
    }
}

TEST_F(SkinsList, ArrowsFollowThePageAndStopAtTheEnds) {
    UISkinsDawer& d = Drawer(10);
    // An arrow that leads nowhere is shrunk to almost nothing, so its scale tells whether it is
    // shown.
    EXPECT_LT(d.leftBtn->localScale().x, 0.01f);
    EXPECT_FLOAT_EQ(d.rightBtn->localScale().x, 1);
    d.NextPage();
    game->Step(30);
    EXPECT_EQ(d.currentPage, 1);
    // The holder rests at 150 for page 0, and each page is 300 wide, so page 1 puts it at -150.
    EXPECT_FLOAT_EQ(d.pageHolder->anchoredPosition.x, 150 - 300);
    EXPECT_FLOAT_EQ(d.leftBtn->localScale().x, 1);
    EXPECT_LT(d.rightBtn->localScale().x, 0.01f);
    EXPECT_FALSE(d.pages[0]->activeSelf()) << "a page out of view still shows";
    // Already on the last page, so this press changes nothing. Further down, the second PrevPage
    // is stopped at page 0 in the same way.
    d.NextPage();
    EXPECT_EQ(d.currentPage, 1);
    d.PrevPage();
    d.PrevPage();
    EXPECT_EQ(d.currentPage, 0);
}

TEST_F(SkinsList, WithASinglePageTheRightArrowStaysAndKeepsPageZero) {
    UISkinsDawer& d = Drawer(4);
    ASSERT_EQ(d.pages.size(), 1u);
    d.NextPage();
    game->Step(30);
    EXPECT_EQ(d.currentPage, 0);
    // One page is a special case: the right arrow keeps its full size, unlike on the last page of
    // a longer list, and a press still leaves page 0 in view.
    EXPECT_FLOAT_EQ(d.rightBtn->localScale().x, 1);
}

TEST_F(SkinsList, OnlyOpenSkinsCanBeWornAndTheMarkFollowsTheWornOne) {
    UISkinsDawer& d = Drawer(4);
    EXPECT_TRUE(d.items[0]->select->activeSelf());
    EXPECT_FALSE(d.items[2]->select->activeSelf());
    EXPECT_FALSE(d.items[2]->btn->interactable);
    EXPECT_FALSE(d.items[2]->icon->gameObject().activeSelf());
    // AddSkin changes the manager; UpdateItems then brings the cells in line with it.
    d.manager->AddSkin(2, true);
    d.UpdateItems();
    // Fatal on failure, because the click below means nothing on a button that cannot be pressed.
    ASSERT_TRUE(d.items[2]->btn->interactable);
    EXPECT_FALSE(d.items[2]->lockImage->activeSelf());
    // The click runs the whole path: the manager wears skin 2 and the mark moves from cell 0 to
    // cell 2 without the test calling UpdateItems again.
    d.items[2]->btn->Click();
    EXPECT_EQ(d.manager->currentSkin, 2);
    EXPECT_TRUE(d.items[2]->select->activeSelf());
    EXPECT_FALSE(d.items[0]->select->activeSelf());
}

// The turning view: a preview image over the upper half of a reference-size screen.
class SkinsView : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size is global, so the old values are kept for TearDown.
        savedW = engine::Screen::width;
        savedH = engine::Screen::height;
        engine::Screen::width = 1242;
        engine::Screen::height = 2688;
        game = TestGame::Fresh();
        game->AddLevel("L0");
        game->LoadGameScene(1);
        engine::GameObject& c = engine::UI::CreateCanvas("Canvas");
        engine::GameObject& p = engine::UI::CreateElement("Preview", c.transform());
        auto& rt = *p.GetComponent<engine::RectTransform>();
        // The anchors span the upper half of the screen, y 1344 to 2688. A press at y 2000
        // therefore lands on the preview, and one at y 600 misses it.
        rt.anchorMin = {0, 0.5f};
        rt.anchorMax = {1, 1};
        rt.sizeDelta = {0, 0};
        p.AddComponent<engine::RawImage>();
        engine::GameObject& o = engine::Runtime::CreateObject("Rotator");
        engine::GameObject& point = engine::Runtime::CreateObject("Point", &o.transform());
        // The camera hangs from a point 15 units off the rotator's axis, so turning the rotator
        // about y carries the camera around in a circle.
        point.transform().SetLocalPosition({0, 500, -15});
        auto& cam = engine::Runtime::CreateObject("Cam", &point.transform()).AddComponent<engine::Camera>();
        cam.fieldOfView = 30;
        rotate = &o.AddComponent<SkinsCameraRotate>();
        rotate->camera = &cam;
        rotate->preview = &p;
        rotate->speed = 300;
        rotate->gravity = 12;
    }
    void TearDown() override {
        // The game is destroyed while the test's screen size still holds; only then are the old
        // values put back.
        game.reset();
        engine::Screen::width = savedW;
        engine::Screen::height = savedH;
    }
    float Turn() const { return rotate->transform().localEulerAngles().y; }
    // Moves the pointer by dx pixels in each frame. With dx 40 and six steps from x 621 it reaches
    // 861 and lifts at 901, still within the 1242 wide preview.
    void Drag(engine::Vector2 from, float dx, int steps) {
        engine::Input::PointerDown(from);
        game->Step(1);
        for (int i = 1; i <= steps; ++i) {
            engine::Input::PointerMove(from + engine::Vector2(dx * static_cast<float>(i), 0));
            game->Step(1);
        }
        // A flick: the finger still moves as it lifts.
        engine::Input::PointerUp(from + engine::Vector2(dx * static_cast<float>(steps + 1), 0));
        game->Step(1);
    }
    std::unique_ptr<TestGame> game;
    SkinsCameraRotate* rotate = nullptr;
    int savedW = 0, savedH = 0;
};

TEST_F(SkinsView, TheFieldOfViewWidensForTheScreensWidth) {
    struct Case {
        int width;
        float factor;
    };
    // Starting from 30 degrees, a width of 1080 gives 32.5, and 1440 gives 36.5625 because of its
    // extra factor of 1.5. A width of 1170 leaves the angle as it is.
    for (const Case& c : {Case{1080, 1170.0f / 1080}, Case{1440, 1.5f * 1170.0f / 1440}, Case{1170, 1}}) {
        engine::Screen::width = c.width;
        // StartObject works from the current angle, so it is set back to 30 for each case;
        // otherwise the factors would build up from one to the next.
        rotate->camera->fieldOfView = 30;
        rotate->StartObject();
        EXPECT_NEAR(rotate->camera->fieldOfView, 30 * c.factor, 1e-4f) << c.width;
    }
}

TEST_F(SkinsView, AFastDragKeepsTheViewTurningAndSlowingDown) {
    rotate->StartObject();
    Drag({621, 2000}, 40, 6);
    EXPECT_GT(std::fabs(Turn()), 1) << "the drag did not turn the view";
    // Read after the finger has lifted, so this is the speed the view keeps by itself.
    const float v = rotate->velocity;
    ASSERT_GT(std::fabs(v), 0);
    const float before = Turn();
    // Three frames without a touch: the angle must still change while the speed falls.
    game->Step(3);
    EXPECT_NE(Turn(), before);
    EXPECT_LT(std::fabs(rotate->velocity), std::fabs(v));
}

TEST_F(SkinsView, APressOutsideThePreviewNeitherTurnsNorStopsTheTurning) {
    rotate->StartObject();
    // Set directly, so the view is already turning before the press and no drag is needed.
    rotate->velocity = 6;
    const float before = Turn();
    engine::Input::PointerDown({621, 600});
    game->Step(1);
    // The press lies below the preview, so no hold begins. In this one frame the view stands still
    // and keeps its speed of 6; it turns on and slows down from the next frame.
    EXPECT_FALSE(rotate->hold);
    EXPECT_FLOAT_EQ(Turn(), before);
    EXPECT_FLOAT_EQ(rotate->velocity, 6);
    engine::Input::PointerMove({900, 600});
    game->Step(1);
    EXPECT_NE(Turn(), before);  // the turning goes on, not the drag
    EXPECT_LT(rotate->velocity, 6);
    engine::Input::PointerUp({900, 600});
    game->Step(1);
}

// The skins view's look in and out.
TEST(SkinsLook, TheSkinsViewEasesTheFogInAndLeavingPutsTheMainLookBackAtOnce) {
    auto game = TestGame::Fresh();
    game->AddLevel("L0");
    game->LoadGameScene(1);
    // Render settings outlive a test, so they are reset before and after this one.
    engine::RenderSettings::Reset();
    // The main look is set before the window exists, so that the window can return to these values
    // when the view is left.
    engine::RenderSettings::fogStartDistance = 80;
    engine::RenderSettings::fogEndDistance = 250;
    auto& w = engine::Runtime::CreateObject("Window").AddComponent<SkinsWindow>();
    w.skinsData.min = 30;
    w.skinsData.max = 110;
    w.skinsData.color = {0.7f, 0.8f, 0.9f, 1};
    w.skinsData.shadowLength = 25;
    w.ActiveMain(false);
    // The main camera and the shadow distance switch at once, before any frame is stepped; only
    // the fog distances are eased.
    EXPECT_EQ(engine::Camera::main(), nullptr);
    EXPECT_TRUE(engine::RenderSettings::fog);
    EXPECT_FLOAT_EQ(engine::RenderSettings::shadowDistance, 25);
    game->Step(30);
    // Half a second in, the start distance must lie strictly between the main look's 80 and the
    // skins view's 30, which shows that it neither jumped nor stood still.
    const float halfway = engine::RenderSettings::fogStartDistance;
    EXPECT_LT(halfway, 80);
    EXPECT_GT(halfway, 30);
    // Ten more seconds bring the value close to 30; the wide tolerance of 0.5 allows for an ease
    // that only approaches its goal.
    game->Step(600);
    EXPECT_NEAR(engine::RenderSettings::fogStartDistance, 30, 0.5f);
    // No frame is stepped before the checks below, so the way back must be immediate, with no ease
    // left running.
    w.ActiveMain(true);
    EXPECT_NE(engine::Camera::main(), nullptr);
    EXPECT_FALSE(engine::RenderSettings::fog);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance, 80);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance, 250);
    EXPECT_FLOAT_EQ(engine::RenderSettings::shadowDistance, 40);
    engine::RenderSettings::Reset();
}

// The scenery switches.
struct SceneryCase {
    bool completed;
    int env;
};

class Scenery : public ::testing::TestWithParam<SceneryCase> {};

TEST_P(Scenery, TheLevelsVariantShowsAndTheLateLookComesOnlyAfterTheList) {
    const SceneryCase& c = GetParam();
    auto game = TestGame::Fresh();
    // Saved before the scene and the components start, because the late look is chosen from it.
    game->Saves().SetPref(Prefs::GameCompleted, PrefValue(c.completed));
    game->AddLevel("L0", {{"currentEnv", c.env}});
    game->LoadGameScene(1);
    auto& root = engine::Runtime::CreateObject("Scenery");
    auto& envs = root.AddComponent<EnviromentsManager>();
    // Three variants, so that the loop below can check that the level's one is on and the other
    // two are off.
    for (int i = 0; i < 3; ++i) envs.enviroments.emplace_back(&engine::Runtime::CreateObject("Env", &root.transform()));
    const auto plain = engine::Material::Create("plain", engine::Color::White());
    const auto late = engine::Material::Create("late", engine::Color::Black());
    auto& trunk = engine::Runtime::CreateObject("Trunk").AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cylinder, plain);
    auto& crown = engine::Runtime::CreateObject("Crown").AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Sphere, plain);
    auto& after = root.AddComponent<AfterGameMaterials>();
    after.treeWood = late;
    after.tree = plain;
    // Only the trunk is listed as a tree. The crown gets its material from GrassChangeMat, so the
    // two components are checked apart from each other.
    after.treesR.emplace_back(&trunk);
    after.floor = late;  // no floor renderer: passed over
    auto& grass = crown.gameObject().AddComponent<GrassChangeMat>();
    grass.endGameMat = late;
    envs.StartObject();
    after.StartObject();
    grass.StartObject();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(envs.enviroments[static_cast<size_t>(i)]->activeSelf(), i == c.env) << i;
    // The late look gives a tree two materials, treeWood and tree, in place of its single one.
    // sharedMaterial then returns late, the material set as treeWood.
    EXPECT_EQ(trunk.materials.size(), c.completed ? 2u : 1u);
    EXPECT_EQ(trunk.sharedMaterial(), c.completed ? late : plain);
    EXPECT_EQ(crown.sharedMaterial(), c.completed ? late : plain);
}

// Each variant index appears once, and both values of completed occur, so the variant cannot pass
// by being tied to the late look.
INSTANTIATE_TEST_SUITE_P(Table, Scenery,
                         ::testing::Values(SceneryCase{false, 0}, SceneryCase{false, 2}, SceneryCase{true, 1}));

}  // namespace

namespace {

// The ad for a skin, with the packaged skins and an ad network the test drives.
class SkinsAdTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = TestGame::Fresh();
        game->AddLevel("Board");
        game->LoadGameScene(2);
        // The order matters: the network is initialised, the services get just over a second to
        // start, and only then is an ad reported as loaded.
        ads->Initialize(0);
        game->Step(61);
        ads->Loaded();
        engine::GameObject& canvas = engine::UI::CreateCanvas("Canvas");
        ad = &canvas.AddComponent<SkinsAd>();
        ad->GetSkin = &engine::UI::CreateElement("GetSkin", canvas.transform());
        ad->congratsWindow = &engine::UI::CreateElement("Congrats", canvas.transform());
        ad->congratsWindow->SetActive(false);
        ad->icon = &engine::UI::CreateElement("Icon", ad->congratsWindow->transform()).AddComponent<engine::RawImage>();
        // Called by hand once the fields are set, as it decides from the locked skins whether the
        // GetSkin button shows.
        ad->StartObject();
    }
    BastionSkinsManager& Skins() { return *BastionSkinsManager::Instance; }

    ScopedAdNetwork<FakeAdNetwork> ads;
    std::unique_ptr<TestGame> game;
    SkinsAd* ad = nullptr;
};

TEST_F(SkinsAdTest, AWatchedAdOpensALockedSkinAndShowsIt) {
    ASSERT_TRUE(ad->GetSkin->activeSelf());
    // This only asks for an ad. The skin itself is granted later, through the callbacks of the
    // network.
    ad->AddSkin();
    ASSERT_EQ(ads->shownUnits.size(), 1u);
    EXPECT_EQ(Skins().openedSkins.size(), 1u);  // nothing before the ad closes
    // A watched ad reports in this order: displayed, rewarded, hidden. The step afterwards lets
    // the game act on the closing.
    ads->Displayed();
    ads->Rewarded();
    ads->Hidden();
    game->Step();
    ASSERT_EQ(Skins().openedSkins.size(), 2u);
    // Any locked skin may be drawn, so the test reads the id that was won and builds the expected
    // save text and picture from it.
    const int won = Skins().openedSkins[1];
    EXPECT_NE(won, 0);
    EXPECT_EQ(game->Saves().GetPref(Prefs::OpenedSkins).AsString(), "[0," + std::to_string(won) + "]");
    EXPECT_TRUE(ad->congratsWindow->activeSelf());
    EXPECT_EQ(ad->icon->texture, Skins().skinsList[static_cast<size_t>(won)].rnTexture.get());
    // The flag is down again after the grant, so one reward does not carry over to the next ad.
    EXPECT_FALSE(ad->reciveAd);
}

TEST_F(SkinsAdTest, AnAdClosedEarlyGrantsNothing) {
    ad->AddSkin();
    // The same run without Rewarded: closing the ad alone must open no skin.
    ads->Displayed();
    ads->Hidden();
    game->Step();
    EXPECT_EQ(Skins().openedSkins, std::vector<int>{0});
    EXPECT_FALSE(ad->congratsWindow->activeSelf());
}

TEST_F(SkinsAdTest, WithEverySkinOpenTheButtonGoesAndNoAdIsAsked) {
    // Starts at 1 because skin 0 is open from the first start.
    for (int id = 1; id < static_cast<int>(Skins().skinsList.size()); ++id) Skins().AddSkin(id, false);
    // Run again because the skins were opened after SetUp had already decided that the button
    // shows.
    ad->StartObject();
    EXPECT_FALSE(ad->GetSkin->activeSelf());
    // Called directly although the button is hidden: with no skin left to win, no ad may be
    // requested.
    ad->AddSkin();
    EXPECT_TRUE(ads->shownUnits.empty());
}

}  // namespace
