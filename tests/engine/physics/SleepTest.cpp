// Bodies at rest sleep, so a battle's fallen pieces stop costing a step; whatever disturbs them
// must still reach them.
#include "tests/engine/physics/PhysicsTestScene.h"

#include <functional>

#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {
namespace {

// A ball asleep on a still kinematic platform (a bastion's floor is one) above a static floor.
struct RestingBall {
    Rigidbody* platform = nullptr;
    Rigidbody* ball = nullptr;
    ContactLog* log = nullptr;
};

Rigidbody& Thrown(const char* name, const Vector3& from, float radius, const Vector3& velocity) {
    GameObject& o = Runtime::CreateObject(name);
    o.transform().SetPosition(from);
    o.AddComponent<SphereCollider>().radius = radius;
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.SetVelocity(velocity);
    return rb;
}

struct DisturbCase {
    const char* name;
    std::function<void(RestingBall&)> disturb;
    std::function<void(RestingBall&)> check;  // after two more seconds
};

void PrintTo(const DisturbCase& c, std::ostream* os) { *os << c.name; }

class SleepTest : public PhysicsScene, public ::testing::WithParamInterface<DisturbCase> {
protected:
    RestingBall Rest() {
        Floor();
        RestingBall r;
        GameObject& platform = Object("platform", Vector3(0, 1.9f, 0));
        platform.AddComponent<BoxCollider>().size = Vector3(4, 0.2f, 4);
        r.platform = &platform.AddComponent<Rigidbody>();
        r.platform->isKinematic = true;
        r.ball = &Ball("ball", Vector3(0, 3, 0), 0.25f);
        r.log = &r.ball->gameObject().AddComponent<ContactLog>();
        Steps(300);
        return r;
    }
};

TEST_F(SleepTest, ABallOnAStillKinematicPlatformFallsAsleep) {
    RestingBall r = Rest();
    EXPECT_NEAR(r.ball->transform().position().y, 2.25f, 0.02f);
    EXPECT_TRUE(r.ball->IsSleeping());
}

TEST_P(SleepTest, EachDisturbanceReachesASleepingBody) {
    RestingBall r = Rest();
    ASSERT_TRUE(r.ball->IsSleeping());
    GetParam().disturb(r);
    Steps(100);
    GetParam().check(r);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SleepTest,
    ::testing::Values(
        DisturbCase{"PlatformLowered",
                    [](RestingBall& r) { r.platform->transform().SetPosition(Vector3(0, 1.4f, 0)); },
                    [](RestingBall& r) { EXPECT_NEAR(r.ball->transform().position().y, 1.75f, 0.03f); }},
        DisturbCase{"PlatformSlidAway",
                    [](RestingBall& r) { r.platform->transform().SetPosition(Vector3(10, 1.9f, 0)); },
                    [](RestingBall& r) { EXPECT_NEAR(r.ball->transform().position().y, 0.25f, 0.03f); }},
        DisturbCase{"PlatformSwitchedOff", [](RestingBall& r) { r.platform->gameObject().SetActive(false); },
                    [](RestingBall& r) { EXPECT_NEAR(r.ball->transform().position().y, 0.25f, 0.03f); }},
        DisturbCase{"Blast",
                    [](RestingBall& r) {
                        r.ball->AddExplosionForce(3, r.ball->transform().position() - Vector3(1, 0, 0), 5,
                                                  ForceMode::Impulse);
                    },
                    [](RestingBall& r) { EXPECT_GT(r.ball->transform().position().x, 0.5f); }},
        DisturbCase{"RolledInto",
                    [](RestingBall&) { Thrown("other", Vector3(-1.5f, 2.25f, 0), 0.25f, Vector3(4, 0, 0)); },
                    [](RestingBall& r) { EXPECT_GT(r.ball->transform().position().x, 0.5f); }},
        // An arrow hits by its trigger: a sleeping target must still hear of it.
        DisturbCase{"TriggerFliesThrough",
                    [](RestingBall&) {
                        Rigidbody& arrow = Thrown("arrow", Vector3(-1.5f, 2.25f, 0), 0.05f, Vector3(20, 0, 0));
                        arrow.GetComponent<Collider>()->isTrigger = true;
                        arrow.useGravity = false;
                    },
                    [](RestingBall& r) {
                        ASSERT_EQ(r.log->triggers.size(), 1u);
                        EXPECT_EQ(r.log->triggers[0]->gameObject().name, "arrow");
                    }}),
    [](const ::testing::TestParamInfo<DisturbCase>& c) { return std::string(c.param.name); });

// A pair asleep is not looked at by the step, yet it still touches: nothing new is reported while
// it sleeps or when it wakes unmoved, and parting and meeting again is a new contact.
TEST_F(SleepTest, ASleepingContactLastsUntilThePairParts) {
    RestingBall r = Rest();
    ASSERT_EQ(r.log->collisions.size(), 1u);
    Steps(200);
    r.ball->WakeUp();
    Steps(50);
    EXPECT_EQ(r.log->collisions.size(), 1u);
    r.ball->transform().SetPosition(Vector3(0, 3, 0));
    Steps(100);
    EXPECT_EQ(r.log->collisions.size(), 2u);
}

// Likewise for a trigger riding a still kinematic body against another one (a standing building's
// reach triggers against its parts).
TEST_F(SleepTest, ASleepingTriggerContactLastsUntilThePairParts) {
    GameObject& part = Object("part", Vector3(0, 0, 0));
    part.AddComponent<BoxCollider>();
    part.AddComponent<Rigidbody>().isKinematic = true;
    GameObject& carrier = Object("carrier", Vector3(1, 0, 0));
    carrier.AddComponent<BoxCollider>();
    BoxCollider& reach = carrier.AddComponent<BoxCollider>();
    reach.isTrigger = true;
    reach.size = Vector3(1.15f);
    Rigidbody& body = carrier.AddComponent<Rigidbody>();
    body.isKinematic = true;
    ContactLog& log = part.AddComponent<ContactLog>();
    Steps(300);
    ASSERT_EQ(log.triggers.size(), 1u);
    EXPECT_EQ(log.triggers[0], &reach);
    carrier.transform().SetPosition(Vector3(1, 0.01f, 0));
    Steps(50);
    EXPECT_EQ(log.triggers.size(), 1u);
    carrier.transform().SetPosition(Vector3(5, 0, 0));
    Steps(5);
    carrier.transform().SetPosition(Vector3(1, 0, 0));
    Steps(5);
    EXPECT_EQ(log.triggers.size(), 2u);
}

// Turns a body about the vertical each step until it sleeps: back and forth (a fallen limb
// trembling against its joint) or always the same way.
class Spinner final : public Component {
public:
    Rigidbody* body = nullptr;
    bool alternate = true;
    int steps = 0;
    void FixedUpdate() override {
        if (body->IsSleeping()) return;
        ++steps;
        body->SetAngularVelocity(Vector3(0, alternate && steps % 2 ? -2.0f : 2.0f, 0));
    }
};

TEST_F(SleepTest, ABodyTremblingInPlaceSleepsAndOneTurningDoesNot) {
    for (const bool trembling : {true, false}) {
        Runtime::Reset();
        Floor();
        Rigidbody& ball = Ball("ball", Vector3(0, 0.25f, 0), 0.25f);
        Spinner& spinner = ball.gameObject().AddComponent<Spinner>();
        spinner.body = &ball;
        spinner.alternate = trembling;
        Steps(200);
        EXPECT_EQ(ball.IsSleeping(), trembling) << (trembling ? "trembling" : "turning");
    }
}

// A heavy trunk and a limb hanging from it by a joint, with nothing to slow the limb's swing but the
// joint itself: it would swing for ever.
struct Figure {
    Rigidbody* trunk = nullptr;
    Rigidbody* limb = nullptr;
};

Figure HangingFigure(const Vector3& at) {
    GameObject& t = Runtime::CreateObject("trunk");
    t.transform().SetPosition(at);
    t.AddComponent<BoxCollider>().size = Vector3(1, 0.4f, 1);
    Figure f;
    f.trunk = &t.AddComponent<Rigidbody>();
    f.trunk->mass = 5;
    GameObject& l = Runtime::CreateObject("limb");
    l.transform().SetPosition(at + Vector3(0.65f, -0.5f, 0));
    l.AddComponent<BoxCollider>().size = Vector3(0.2f, 1, 0.2f);
    f.limb = &l.AddComponent<Rigidbody>();
    f.limb->mass = 0.5f;
    f.limb->drag = f.limb->angularDrag = 0;
    CharacterJoint& joint = l.AddComponent<CharacterJoint>();
    joint.connectedBody = f.trunk;
    joint.anchor = Vector3(0, 0.5f, 0);
    joint.swingLimit = 60;
    return f;
}

// A fallen archer's arm hanging off a ledge: the trunk lies still, so the arm's swing is damped
// away and the figure sleeps; thrown through the air, the same figure flies undamped.
TEST_F(SleepTest, ALimbSwingingOnATrunkLyingStillIsCalmedAndAFigureInFlightIsNot) {
    Floor("ledge", 1, 2);
    Figure lying = HangingFigure(Vector3(0.5f, 1.2f, 0));
    Steps(2);
    lying.limb->SetAngularVelocity(Vector3(4, 0, 0));
    Figure thrown = HangingFigure(Vector3(0, 20, 10));
    thrown.trunk->SetVelocity(Vector3(0, 5, 0));
    thrown.limb->SetVelocity(Vector3(0, 5, 0));
    Steps(25);
    EXPECT_NEAR(thrown.trunk->velocity().y, 5 - 9.81f * 0.5f, 0.2f) << "in flight, nothing is damped";
    Steps(125);
    EXPECT_TRUE(lying.limb->IsSleeping());
    EXPECT_TRUE(lying.trunk->IsSleeping());
    EXPECT_NEAR(lying.trunk->transform().position().x, 0.5f, 0.05f) << "the trunk stayed on the ledge";
}

// A piece knocked past the ground's edge falls for ever; far below the scene it stops, and a move
// by hand brings it back into play.
TEST_F(SleepTest, ABodyFallenFarBelowTheSceneStopsUntilMovedByHand) {
    Rigidbody& piece = Ball("piece", Vector3(0, 0, 0), 0.25f);
    Steps(300);
    ASSERT_TRUE(piece.IsSleeping());
    const float stopped = piece.transform().position().y;
    EXPECT_LT(stopped, -100);
    EXPECT_GT(stopped, -110);
    Steps(50);
    EXPECT_EQ(piece.transform().position().y, stopped);

    piece.transform().SetPosition(Vector3(0, 10, 0));
    Steps(10);
    EXPECT_FALSE(piece.IsSleeping());
    EXPECT_LT(piece.transform().position().y, 10);
}

}  // namespace
}  // namespace physics_test
