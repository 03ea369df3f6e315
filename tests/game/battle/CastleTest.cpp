/*
 * Covers the castle's ride-out, the horses' reaction to their riders, a standalone ride to a point
 * and the hiding of the main canvas. SetUpCastle builds two horsemen and lets the castle start,
 * which records their places and moves them to the gate. Castle::Init then sends them back to
 * those places, stops the horses shortly before arrival and raises OnEnd later still. Horses are
 * judged through their animators, and the tests advance game time to land just before or after
 * each expected change.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/ui/Canvas.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/BastionMans.h"
#include "game/battle/Castle.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/HorseAnimator.h"
#include "game/battle/MoveHorsePoint.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"
#include "tests/support/BattleCFixture.h"

namespace {

// Horsemen of the enemy's crew: the archer's object carries its horse as a child.
class CastleTest : public BattleCFixture {
protected:
    struct Horseman {
        Arrowman* rider;
        HorseAnimator* horse;
        engine::Vector3 place;
    };

    Horseman AddHorseman(const engine::Vector3& place) {
        Arrowman& rider = AddArcher(Enemy(), place, 10);
        rider.animator = &rider.gameObject().AddComponent<engine::Animator>();
        engine::GameObject& h = engine::Runtime::CreateObject("Horse", &rider.transform());
        HorseAnimator& horse = h.AddComponent<HorseAnimator>();
        horse.animator = &h.AddComponent<engine::Animator>();
        // The horse watches its rider's animator through this link; when that one is switched off
        // by the rider's death, the horse stops its own and starts to fade.
        horse.playerAnimator = rider.animator;
        horse.renderer = &h.AddComponent<engine::MeshRenderer>();
        horse.renderer->material()->color = engine::Color{0.6f, 0.3f, 0.1f, 1};
        horse.arrowman = rider.GetData();
        return {&rider, &horse, place};
    }

    // The horsemen must exist and the crew must be initialised before the Step at the end, because
    // the castle's Start collects the horses and their places. The ride itself waits for a
    // separate Init call.
    void SetUpCastle() {
        men = {AddHorseman(engine::Vector3(20, 0, -2)), AddHorseman(engine::Vector3(24, 0, 2))};
        EnemyCrew().Init();
        engine::GameObject& gate = engine::Runtime::CreateObject("Gate");
        gate.transform().SetPosition(engine::Vector3(30, 0, 0));
        engine::GameObject& doorObject = engine::Runtime::CreateObject("Door");
        engine::GameObject& o = engine::Runtime::CreateObject("Castle", &Level().transform());
        castle = &o.AddComponent<Castle>();
        castle->point = &gate.transform();
        castle->door = &doorObject.transform();
        castle->moveDugration = 2;
        castle->OnStart.Add([this] { ++starts; });
        castle->OnEnd.Add([this] { ++ends; });
        game->Step();  // Start
    }
    // The flag reads the other way round from its name here: it is false while the horse rides and
    // becomes true when the horse is told to stop.
    bool Walk(const Horseman& m) const { return m.horse->animator->GetBool(HorseAnimator::Walk); }

    std::vector<Horseman> men;
    Castle* castle = nullptr;
    int starts = 0;
    int ends = 0;
};

TEST_F(CastleTest, HorsemenWaitAtTheGateUntilTheRideOut) {
    SetUpCastle();
    ASSERT_EQ(castle->horses.size(), 2u);
    ASSERT_EQ(castle->mansPosses.size(), 2u);
    for (size_t i = 0; i < men.size(); ++i) {
        // The recorded place is where the rider stood before Start moved it to the gate; the
        // ride-out needs it as its destination.
        EXPECT_EQ(castle->mansPosses[i], men[i].place);
        EXPECT_NEAR(glm::distance(men[i].rider->transform().position(), engine::Vector3(30, 0, 0)), 0, 1e-4f);
    }
    // Longer than the whole 2 s ride, so a ride that began without Init would be noticed.
    StepSeconds(3);
    EXPECT_NEAR(men[0].rider->transform().position().x, 30, 1e-4f);
    EXPECT_EQ(starts, 0);
}

TEST_F(CastleTest, RideOutTakesEachRiderToItsPlaceThenStopsThemAndEnds) {
    SetUpCastle();
    castle->Init();
    EXPECT_EQ(starts, 1);
    for (const Horseman& m : men) EXPECT_FALSE(Walk(m));
    StepSeconds(1.0f);
    EXPECT_GT(men[0].rider->transform().position().x, 20.5f);  // still on the way
    for (const Horseman& m : men) EXPECT_FALSE(Walk(m));
    // The horses stop at 2 - 0.5 = 1.5 s, half a second before the riders arrive; the clock now
    // reads 1.6 s.
    StepSeconds(0.6f);  // past moveDugration - 0.5
    for (const Horseman& m : men) EXPECT_TRUE(Walk(m));
    StepSeconds(0.5f);
    for (const Horseman& m : men)
        EXPECT_NEAR(glm::distance(m.rider->transform().position(), m.place), 0, 1e-4f);
    EXPECT_NEAR(castle->door->eulerAngles().y, 270, 0.01f);
    // The stop at 1.5 s plus 3 s puts OnEnd at 4.5 s, so it is still due at 4.4 s and has been
    // raised once by 4.6 s.
    StepSeconds(2.3f);  // 4.4 s into the ride; OnEnd comes 3 s after the riders stopped
    EXPECT_EQ(ends, 0);
    StepSeconds(0.2f);
    EXPECT_EQ(ends, 1);
}

TEST_F(CastleTest, HorseStopsWithItsRiderAndGreysWhenTheRiderDies) {
    SetUpCastle();
    Horseman& m = men[0];
    EXPECT_TRUE(m.horse->animator->enabled());
    m.rider->Death();  // the rider's animator goes off
    game->Step();
    EXPECT_FALSE(m.horse->animator->enabled());
    EXPECT_TRUE(men[1].horse->animator->enabled());
    StepSeconds(0.5f);
    const engine::Color mid = m.horse->renderer->material()->color;
    // Red fades from 0.6 towards grey's 0.5. A value strictly between them after half a second
    // shows a gradual change instead of a jump.
    EXPECT_GT(mid.r, 0.5f);
    EXPECT_LT(mid.r, 0.6f);
    StepSeconds(5);
    EXPECT_EQ(m.horse->renderer->material()->color, engine::Color::Grey());
    // The second horse keeps its brown, so the fade must not write to a material shared by both
    // horses.
    EXPECT_EQ(men[1].horse->renderer->material()->color, (engine::Color{0.6f, 0.3f, 0.1f, 1}));
}

TEST_F(CastleTest, StopOnStartSetsWalk) {
    Horseman m = AddHorseman(engine::Vector3(0));
    m.horse->stopOnStart = true;
    game->Step();
    EXPECT_TRUE(Walk(m));
}

TEST_F(CastleTest, MoveHorsePointRidesOnTheGroundToThePoint) {
    Horseman m = AddHorseman(engine::Vector3(0, 1, 0));
    engine::GameObject& point = engine::Runtime::CreateObject("Point");
    point.transform().SetPosition(engine::Vector3(5, 9, 3));
    MoveHorsePoint& move = m.rider->gameObject().AddComponent<MoveHorsePoint>();
    move.point = &point.transform();
    move.moveTime = 1;
    move.animator = m.horse;
    // No Init is needed here: the component starts riding in its own Start.
    game->Step();
    EXPECT_FALSE(Walk(m));
    // The horse stops half a second before the end here too, at 1 - 0.5 = 0.5 s.
    StepSeconds(0.55f);
    EXPECT_TRUE(Walk(m));
    StepSeconds(0.5f);
    // The point's height of 9 is ignored and the rider keeps its own y of 1; only x and z come
    // from the point.
    EXPECT_NEAR(glm::distance(m.rider->transform().position(), engine::Vector3(5, 1, 3)), 0, 1e-4f);
}

TEST_F(CastleTest, MainCanvasHidesTheUIWithoutStoppingIt) {
    SetUpCastle();
    engine::GameObject& canvas = engine::Runtime::CreateObject("Canvas");
    auto& drawn = canvas.AddComponent<engine::Canvas>();
    UIManager& ui = canvas.AddComponent<UIManager>();
    engine::GameObject& window = engine::Runtime::CreateObject("Window", &canvas.transform());
    engine::TextLabel& label = window.AddComponent<engine::TextLabel>();
    // An inactive window puts the label in a disabled branch, so the test also shows that the
    // canvas switch reaches labels there without activating the window.
    window.SetActive(false);
    ui.StartObject();  // publishes the instance, as the canvas's Initer does

    castle->MainCanvasActive(false);
    EXPECT_FALSE(drawn.enabled());
    EXPECT_FALSE(label.enabled());
    // Only drawing is switched off. The UIManager on the same object must stay active, which
    // deactivating the whole canvas object would prevent.
    EXPECT_TRUE(ui.isActiveAndEnabled());
    EXPECT_FALSE(window.activeSelf());  // windows keep their own state
    castle->MainCanvasActive(true);
    EXPECT_TRUE(drawn.enabled());
    EXPECT_TRUE(label.enabled());
    EXPECT_FALSE(window.activeSelf());
}

}  // namespace
