/*
 * Checks the aiming preview, a row of dots laid along an arrow's coming flight, first by formula
 * and then against a real flight. Make builds a Trajectory with a holder for its dots, and each
 * test then drives it directly, without running frames to start it. The last test closes the loop:
 * it launches an arrow with the force given to the preview and compares the body's recorded
 * positions with the dots.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/Arrow.h"
#include "game/battle/Arrowman.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/Trajectory.h"
#include "tests/support/BattleBFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

class TrajectoryTest : public BattleBFixture {
protected:
    // Leaves the dots uncreated: they appear at the first PrepareDots, StartObject or UpdateDots.
    // A test can therefore still change a field such as the template after this returns.
    Trajectory& Make(int dots, float minScale, float maxScale, float spacing = 0.1f) {
        engine::Runtime::BeginBuild();
        engine::GameObject& o = engine::Runtime::CreateObject("Trajectory");
        engine::GameObject& holder = engine::Runtime::CreateObject("Dots", &o.transform());
        Trajectory& t = o.AddComponent<Trajectory>();
        t.dotsNumber = dots;
        t.dotsParent = &holder;
        t.dotMinScale = minScale;
        t.dotMaxScale = maxScale;
        t.dotSpacing = spacing;
        // The created object is called "DotModel", unlike the template's own name "Dot", so a test
        // can tell that a dot came out of this function.
        t.dotTemplate = {"Dot", {}, [](const engine::Template&) -> engine::GameObject& {
                             return engine::Runtime::CreateObject("DotModel");
                         }};
        engine::Runtime::EndBuild();
        return t;
    }
};

TEST_F(TrajectoryTest, DotsShrinkAlongTheArcAndStopAtTheMinimum) {
    Trajectory& t = Make(6, 0.45f, 1.0f);
    t.StartObject();
    EXPECT_FALSE(t.dotsParent->activeSelf());  // hidden until aiming
    // The scale drops by max / count, here 1/6, as long as the previous dot is above the minimum.
    // The fourth dot, 0.5, is above 0.45, so the fifth still shrinks to 0.333; that is below 0.45,
    // so the sixth keeps the same size. The minimum is thus a threshold for shrinking, and the
    // last dots may be smaller than it.
    const float expected[] = {1.0f, 5.0f / 6, 4.0f / 6, 3.0f / 6, 2.0f / 6, 2.0f / 6};
    ASSERT_EQ(t.GetDots().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const engine::Transform& dot = *t.GetDots()[i];
        EXPECT_EQ(dot.gameObject().name, "DotModel");
        EXPECT_EQ(dot.parent(), &t.dotsParent->transform());
        EXPECT_NEAR(dot.localScale().x, expected[i], 1e-5f) << i;
        EXPECT_EQ(dot.localScale().x, dot.localScale().z);
    }
    t.PrepareDots();  // filled once
    EXPECT_EQ(t.GetDots().size(), 6u);
    EXPECT_EQ(t.dotsParent->transform().childCount(), 6);
}

TEST_F(TrajectoryTest, DotsFollowTheFlightOfAPointUnderGravity) {
    Trajectory& t = Make(4, 0, 1, 0.25f);
    const Vector3 b(1, 2, -3);
    const Vector2 f(8, 10);
    // The third vector leans sideways and has length 5, so at 0.5 s the height is 2 + 5 - 0.5 * 5
    // * 0.25 = 6.375, with no sideways pull on x.
    for (const Vector3 gravity : {Vector3(0, -9.81f, 0), Vector3(0, -20, 0), Vector3(3, -4, 0)}) {
        engine::Physics::gravity = gravity;
        const float g = glm::length(gravity);  // only the strength matters, always straight down
        t.UpdateDots(b, f);
        for (size_t i = 0; i < 4; ++i) {
            // The first dot sits one spacing ahead of the start, not on it: the times are 0.25,
            // 0.5, 0.75 and 1 s.
            const float s = 0.25f * static_cast<float>(i + 1);
            const Vector3 p = t.GetDots()[i]->position();
            EXPECT_NEAR(p.x, 1 + 8 * s, 1e-4f);
            EXPECT_NEAR(p.y, 2 + 10 * s - 0.5f * g * s * s, 1e-4f);
            EXPECT_NEAR(p.z, -3, 1e-6f);
        }
        // After an update timeStamp and pos hold the time and place of the last dot, 4 * 0.25 = 1
        // s.
        EXPECT_FLOAT_EQ(t.timeStamp, 1.0f);
        EXPECT_NEAR(glm::length(t.pos - t.GetDots()[3]->position()), 0, 1e-5f);
    }
    // Gravity is a global setting, so it is put back for whatever runs next. The checks above
    // don't abort the test, so this line is reached even when one fails.
    engine::Physics::gravity = {0, -9.81f, 0};
}

TEST_F(TrajectoryTest, StaticFormPlacesAnyDotsTheSameWay) {
    Trajectory& t = Make(5, 0, 1, 0.1f);
    t.UpdateDots({0, 1, 0}, {5, 6});
    std::vector<engine::Handle<engine::Transform>> own;
    for (int i = 0; i < 5; ++i) own.emplace_back(engine::Runtime::CreateObject("Mine").transform());
    Trajectory::UpdateDots({0, 1, 0}, {5, 6}, own, 0.1f);
    // Exact equality is intended: both forms must do the same arithmetic, not merely come close.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(own[i]->position(), t.GetDots()[i]->position());
}

TEST_F(TrajectoryTest, MissingDotTemplateFallsBackToEmptyDots) {
    Trajectory& t = Make(3, 0, 1);
    // Works because Make has not filled the dots yet; PrepareDots would not replace ones already
    // there.
    t.dotTemplate = {};
    engine::LogCapture log;
    t.PrepareDots();
    ASSERT_EQ(t.GetDots().size(), 3u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Trajectory Trajectory: no dot template, the dots are empty objects"));
}

// Records a body's position after every physics step.
class StepRecorder final : public engine::System {
public:
    explicit StepRecorder(engine::Transform& t) : target(t) {}
    void AfterFixedStep() override { samples.push_back(target.position()); }
    engine::Transform& target;
    std::vector<Vector3> samples;
};

TEST_F(TrajectoryTest, LaunchedArrowFliesThroughThePreviewDots) {
    Trajectory& t = Make(10, 0, 1, 0.1f);  // one second of flight, a dot every 5 physics steps
    const Vector3 start(0, 10, 2);
    const Vector2 force(12, 9);
    t.UpdateDots(start, force);

    Arrowman& archer = AddArcher(Player(), {0, 0, 2});
    engine::Runtime::BeginBuild();
    engine::GameObject& o = engine::Runtime::CreateObject("Arrow");
    o.transform().SetPosition(start);
    engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
    // The preview treats the force as a starting velocity, which is what an impulse gives a body
    // of mass 1.
    body.mass = 1;
    Arrow& arrow = o.AddComponent<Arrow>();
    arrow.rb = &body;
    arrow.targetZ = start.z;
    engine::Runtime::EndBuild();

    StepRecorder recorder(o.transform());
    engine::Runtime::AddSystem(&recorder);
    arrow.Init(force, archer, false);
    engine::Runtime::StepSeconds(1.05f);
    // The runtime was handed a pointer to a local, so it is taken out before the assertion below
    // can leave the function.
    engine::Runtime::RemoveSystem(&recorder);

    ASSERT_GE(recorder.samples.size(), 50u);
    for (size_t i = 0; i < 10; ++i) {
        const Vector3 dot = t.GetDots()[i]->position();
        // Dot 0 stands at 0.1 s, which is five steps of 0.02 s and so sample 4; dot 9 needs sample
        // 49, hence the 50 required above. At 1 s the lag is about 9.81 * 0.02 / 2 = 0.098, within
        // the tolerance.
        const Vector3 flown = recorder.samples[5 * (i + 1) - 1];
        // The step integration lags the exact parabola by at most g * dt * t / 2.
        EXPECT_NEAR(glm::length(flown - dot), 0, 0.12f) << "dot " << i;
    }
}

}  // namespace
