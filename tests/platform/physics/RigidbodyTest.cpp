/*
 * Checks Rigidbody by running the simulation in fixed steps of 0.02 s and comparing positions,
 * velocities and mass properties with values worked out by hand. The tests build their objects
 * through the fixture's helpers, call Step to let time pass, and read the result back from the
 * transform or the body. Two parameterised suites run over tables: one drops different shapes onto
 * the ground, the other gives the same push in different force modes. Gravity is global state
 * behind Physics::SetGravity, so several tests set it to zero first to keep the motion
 * undisturbed.
 */
#include "platform/physics/Rigidbody.h"

#include <gmock/gmock.h>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsFixture.h"

using engine::ForceMode;
using engine::Rigidbody;

namespace {

// The slab is 1 m thick and centred at y = -0.5, so the y of an object at rest on it is simply the
// distance from its centre to its underside.
class RigidbodyTest : public physics_test::PhysicsFixture {
protected:
    /// A ground slab whose top is at y = 0.
    void Ground() { StaticBox("Ground", { 0, -0.5f, 0 }, { 40, 1, 40 }); }
};

// One row of the drop test. The shape text picks the collider, and with it which parts of size are
// read.
struct RestCase {
    const char* name;
    const char* shape; // "sphere", "box", "capsule" (lying along x)
    glm::vec3 size; // box size; x is the radius for spheres and capsules, y the capsule's height
    float mass;
    // Half the vertical extent: a box 0.5 m high rests at 0.25, and a lying capsule rests at its
    // radius whatever its height.
    float restHeight; // of the centre above the ground's top
};

class RigidbodyRestTest : public RigidbodyTest, public ::testing::WithParamInterface<RestCase> { };

// Checks the fall in two stages, first against the free-fall formula while nothing is touched,
// then after enough time to land and settle.
TEST_P(RigidbodyRestTest, FallsUnderGravityAndComesToRestOnTheGround)
{
    const RestCase& c = GetParam();
    Ground();
    engine::GameObject* object = Object("Falling", { 0, 4, 0 });
    auto* body = object->Add<Rigidbody>();
    body->SetMass(c.mass);
    // The shape is a C string, so it is wrapped in std::string to compare the text; a plain ==
    // would compare pointers.
    if (std::string(c.shape) == "sphere") {
        object->Add<engine::SphereCollider>()->radius = c.size.x;
    } else if (std::string(c.shape) == "box") {
        object->Add<engine::BoxCollider>()->size = c.size;
    } else {
        // Any other text than "sphere" or "box" ends up here as a capsule.
        auto* capsule = object->Add<engine::CapsuleCollider>();
        capsule->radius = c.size.x;
        capsule->height = c.size.y;
        // Direction 0 lays the capsule along x, which is why its rest height is its radius and not
        // half its height.
        capsule->direction = 0;
    }

    // Free fall for 0.4 s: y = y0 - g t² / 2, less the g h t / 2 that stepping in substeps of
    // h = 1/150 s lags behind (1.3 cm here).
    Step(20);
    // After 20 steps (0.4 s) the formula gives 4 - 0.785 = 3.215 m. The tolerance of 1.5 cm leaves
    // room for the 1.3 cm of substep lag and little more, so a change of the substep length can
    // break this check.
    EXPECT_NEAR(object->transform().position().y, 4.0f - 0.5f * 9.81f * 0.16f, 0.015f);
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.4f, 0.02f);

    // Another 4 s covers the rest of the drop, the impact and the settling.
    Step(200);
    EXPECT_NEAR(object->transform().position().y, c.restHeight, 0.01f);
    EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 0.01f);
    EXPECT_NEAR(object->transform().position().x, 0.0f, 0.01f) << "it came straight down";
}

// The masses run from 1 kg to 40000 kg while the expected motion stays the same, as free fall does
// not depend on mass.
INSTANTIATE_TEST_SUITE_P(Shapes, RigidbodyRestTest,
    ::testing::Values(
        // name       shape      size            mass      rest height
        RestCase { "Ball", "sphere", { 0.5f, 0, 0 }, 1.0f, 0.5f },
        RestCase { "Crate", "box", { 1, 1, 1 }, 20.0f, 0.5f },
        RestCase { "Capsule", "capsule", { 0.3f, 2.0f, 0 }, 5.0f, 0.3f },
        RestCase { "HeavySlab", "box", { 2.5f, 0.5f, 8 }, 40000.0f, 0.25f }),
    [](const auto& info) { return std::string(info.param.name); });

// Covers both ways to be free of gravity: the switch on one body, which must leave its neighbour
// falling, and the global value, which must reach a body that already exists.
TEST_F(RigidbodyTest, GravityCanBeOffForOneBodyOrChangedForAll)
{
    Rigidbody* floating = Ball("Floating", { 0, 5, 0 });
    floating->SetUseGravity(false);
    Rigidbody* falling = Ball("Falling", { 5, 5, 0 });
    // In 25 steps (0.5 s) the falling ball drops about 1.2 m, from 5 to roughly 3.8, clearly below
    // the limit of 4.
    Step(25);
    EXPECT_NEAR(floating->transform().position().y, 5.0f, 1e-4f);
    EXPECT_LT(falling->transform().position().y, 4.0f);

    engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
    // Without gravity the ball would keep the speed it has gained, so it is stopped first; what
    // remains would show gravity still at work.
    falling->SetVelocity({ 0, 0, 0 });
    float before = falling->transform().position().y;
    Step(25);
    EXPECT_NEAR(falling->transform().position().y, before, 1e-4f);
}

// One force mode with the speed it must give. Only Force and Impulse divide by the mass, and only
// Force and Acceleration multiply by the step time.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedSpeed; // m/s after one 0.02 s step of 10 units on a 2 kg body
};

class RigidbodyForceTest : public RigidbodyTest, public ::testing::WithParamInterface<ForceCase> { };

// The push goes in after a first step and is read back after the next one, then again five steps
// later to show that it was used once and not kept.
TEST_P(RigidbodyForceTest, ForceModesChangeTheVelocityByTheirRules)
{
    engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
    Rigidbody* body = Ball("Pushed", { 0, 0, 0 }, 0.5f, 2.0f);
    body->SetAngularDrag(0.0f);
    Step();
    body->AddForce({ 10, 0, 0 }, GetParam().mode);
    Step();
    // The tolerance is a thousandth of the expected speed, so that 0.1 m/s and 10 m/s are checked
    // equally strictly.
    EXPECT_NEAR(body->velocity().x, GetParam().expectedSpeed, GetParam().expectedSpeed * 1e-3f);
    Step(5);
    EXPECT_NEAR(body->velocity().x, GetParam().expectedSpeed, GetParam().expectedSpeed * 1e-3f)
        << "a force acts over one step only";
    EXPECT_NEAR(glm::length(body->angularVelocity()), 0.0f, 1e-5f) << "pushed at the centre, it does not turn";
}

// For 10 units on 2 kg: Force gives 10 / 2 * 0.02 = 0.1 m/s, Acceleration 10 * 0.02 = 0.2, Impulse
// 10 / 2 = 5 and VelocityChange 10.
INSTANTIATE_TEST_SUITE_P(Modes, RigidbodyForceTest,
    ::testing::Values(
        // name             mode                       speed
        ForceCase { "Force", ForceMode::Force, 10.0f / 2.0f * 0.02f },
        ForceCase { "Acceleration", ForceMode::Acceleration, 10.0f * 0.02f },
        ForceCase { "Impulse", ForceMode::Impulse, 10.0f / 2.0f },
        ForceCase { "VelocityChange", ForceMode::VelocityChange, 10.0f }),
    [](const auto& info) { return std::string(info.param.name); });

// Splits an off-centre impulse into its two effects, then checks a torque by itself.
TEST_F(RigidbodyTest, AForceOffTheCentreTurnsTheBody)
{
    engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
    Rigidbody* body = Crate("Pushed", { 0, 0, 0 }, { 2, 1, 1 }, 3.0f);
    Step();
    // Pushing the right end forward turns the front towards the left: a negative turn about +y.
    body->AddForceAtPosition({ 0, 0, 30 }, { 1, 0, 0 }, ForceMode::Impulse);
    Step();
    // The linear part ignores where the push lands: 30 / 3 kg = 10 m/s.
    EXPECT_NEAR(body->velocity().z, 10.0f, 1e-3f);
    // The lever (1, 0, 0) crossed with (0, 0, 30) gives -30 about y. Only the sign and a clear
    // size are asked for, not the exact spin.
    EXPECT_LT(body->angularVelocity().y, -1.0f);
    EXPECT_NEAR(body->angularVelocity().x, 0.0f, 1e-4f);

    // The spin left from the impulse is removed, so that the 2 rad/s read below come from the
    // torque alone. VelocityChange makes the moment of inertia irrelevant.
    body->SetAngularVelocity({ 0, 0, 0 });
    body->AddTorque({ 0, 2, 0 }, ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(body->angularVelocity().y, 2.0f, 0.01f);
}

// Goes through the states of a kinematic body in order: left alone, moved by MovePosition, no
// longer moved, and teleported through its transform.
TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransformAndPushDynamicOnes)
{
    Ground();
    Rigidbody* pusher = Crate("Pusher", { -3, 0.5f, 0 }, { 1, 1, 1 }, 5.0f);
    pusher->SetKinematic(true);
    Rigidbody* ball = Ball("Ball", { 0, 0.5f, 0 });
    Step(10);
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-5f) << "a kinematic body does not fall";

    // MovePosition moves it during the next step, at the matching speed.
    for (int i = 0; i < 100; ++i) {
        // The target is worked out from the current position, so there has to be one call before
        // each step. A hundred moves of 0.04 m carry the pusher from x = -3 to 1.
        pusher->MovePosition(pusher->transform().position() + glm::vec3(0.04f, 0, 0));
        Step();
        // Read in the middle of the drive: 0.04 m in 0.02 s is 2 m/s.
        if (i == 5) {
            EXPECT_NEAR(pusher->velocity().x, 2.0f, 1e-3f);
        }
    }
    EXPECT_NEAR(pusher->transform().position().x, 1.0f, 1e-3f);
    EXPECT_GT(ball->transform().position().x, 1.0f) << "the ball was pushed ahead";
    // One step without a new target is enough to bring the reported velocity back to zero.
    Step();
    EXPECT_NEAR(glm::length(pusher->velocity()), 0.0f, 1e-6f) << "not moved, not moving";

    // Teleported through its transform: it is simply there.
    pusher->transform().SetPosition({ 10, 3, 0 });
    // The extra steps would show a body that falls from y = 3 or is pulled back to its old target.
    Step(5);
    EXPECT_NEAR(glm::distance(pusher->transform().position(), glm::vec3(10, 3, 0)), 0.0f, 1e-5f);
}

// A dynamic body is owned by the simulation, yet a transform written from outside must win over
// the simulated position without stopping the body.
TEST_F(RigidbodyTest, MovingTheTransformOfADynamicBodyPlacesItAndKeepsItsVelocity)
{
    engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
    Rigidbody* body = Ball("Runner", { 0, 0, 0 });
    body->SetVelocity({ 5, 0, 0 });
    Step(5);
    EXPECT_NEAR(body->transform().position().x, 0.5f, 1e-4f);

    body->transform().SetPosition({ 20, 1, 0 });
    Step();
    // One step on from the new place: 20 + 5 * 0.02 = 20.1. A result near 0.6 would mean that the
    // teleport was lost.
    EXPECT_NEAR(body->transform().position().x, 20.1f, 1e-4f);
    EXPECT_NEAR(body->transform().position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(body->velocity().x, 5.0f, 1e-4f);

    // A child object without a body rides along.
    engine::GameObject* rider = Object("Rider", body->transform().position() + glm::vec3(0, 2, 0), &body->gameObject());
    Step(10);
    EXPECT_NEAR(
        glm::distance(rider->transform().position(), body->transform().position() + glm::vec3(0, 2, 0)), 0.0f, 1e-4f);
}

// Covers falling asleep unaided, being put to sleep by a call, and sleep asked for before the body
// has stepped at all.
TEST_F(RigidbodyTest, SleepHoldsABodyUntilItIsWokenOrTouched)
{
    Ground();
    Rigidbody* resting = Crate("Resting", { 0, 0.5f, 0 }, { 1, 1, 1 });
    // Three seconds at rest on the ground, given without any call to Sleep.
    Step(150);
    EXPECT_TRUE(resting->IsSleeping()) << "a body at rest falls asleep by itself";
    resting->WakeUp();
    EXPECT_FALSE(resting->IsSleeping());

    Rigidbody* hanging = Ball("Hanging", { 5, 3, 0 });
    hanging->Sleep();
    EXPECT_TRUE(hanging->IsSleeping());
    // Gravity is still on here, so staying at y = 3 for half a second is due to sleep alone.
    Step(25);
    EXPECT_NEAR(hanging->transform().position().y, 3.0f, 1e-5f) << "asleep in mid-air, it stays";
    hanging->WakeUp();
    Step(25);
    EXPECT_LT(hanging->transform().position().y, 2.5f);

    // A body put to sleep before it ever stepped sleeps from the start.
    Rigidbody* fresh = Ball("Fresh", { -5, 3, 0 });
    fresh->Sleep();
    Step(10);
    EXPECT_TRUE(fresh->IsSleeping());
    EXPECT_NEAR(fresh->transform().position().y, 3.0f, 1e-5f);
}

// Switches the centre of mass from automatic to set by hand and back, checking each time that the
// object itself stays where it belongs.
TEST_F(RigidbodyTest, TheCentreOfMassFollowsTheCollidersUntilItIsSet)
{
    engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
    engine::GameObject* rig = Object("Rig", { 10, 0, 0 });
    auto* body = rig->Add<Rigidbody>();
    body->SetMass(30.0f);
    // The helper takes world positions even for children, so the two boxes sit at local x = 0 and
    // x = 3.
    Object("Big", { 10, 0, 0 }, rig)->Add<engine::BoxCollider>()->size = { 2, 1, 1 };
    Object("Small", { 13, 0, 0 }, rig)->Add<engine::BoxCollider>()->size = { 1, 1, 1 };
    Step();
    // Volumes 2 and 1: the centre lies a third of the way from the big box to the small one.
    EXPECT_NEAR(body->centerOfMass().x, 1.0f, 1e-4f);
    // centerOfMass is relative to the object and worldCenterOfMass is not: (2 * 0 + 1 * 3) / 3 =
    // 1, and 10 + 1 = 11.
    EXPECT_NEAR(body->worldCenterOfMass().x, 11.0f, 1e-4f);

    body->SetCenterOfMass({ 0, -1, 0 });
    Step();
    EXPECT_FALSE(body->automaticCenterOfMass());
    EXPECT_NEAR(glm::distance(body->worldCenterOfMass(), glm::vec3(10, -1, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(rig->transform().position(), glm::vec3(10, 0, 0)), 0.0f, 1e-4f)
        << "moving the centre does not move the object";

    // Spun about its centre of mass, the object's origin circles round it.
    body->SetAngularDrag(0.0f);
    // Pi radians per second for 50 steps (1 s) is half a turn. The origin starts 1 m above the
    // centre at (10, -1, 0) and so ends 1 m below it, at y = -2. Angular drag is off because it
    // would cut the turn short.
    body->SetAngularVelocity({ 0, 0, 3.14159265f });
    Step(50);
    EXPECT_NEAR(glm::distance(rig->transform().position(), glm::vec3(10, -2, 0)), 0.0f, 0.01f);

    body->ResetCenterOfMass();
    Step();
    EXPECT_TRUE(body->automaticCenterOfMass());
    // The answer is again (1, 0, 0) although the object is now upside down, since it is given in
    // the object's own frame.
    EXPECT_NEAR(glm::length(body->centerOfMass() - glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
}

// Compares a box on the body itself with the same box on a child turned by 30 degrees. Both must
// have the same principal moments, and the turn must show up in inertiaTensorRotation.
TEST_F(RigidbodyTest, TheInertiaComesFromTheShape)
{
    engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
    Rigidbody* bar = Crate("Bar", { 0, 0, 0 }, { 2, 1, 1 }, 30.0f);
    engine::GameObject* turned = Object("Turned", { 5, 0, 0 });
    auto* turnedBody = turned->Add<Rigidbody>();
    turnedBody->SetMass(30.0f);
    engine::GameObject* beam = Object("Beam", { 5, 0, 0 }, turned);
    beam->transform().SetRotation(engine::Math::Euler(0, 30, 0));
    beam->Add<engine::BoxCollider>()->size = { 2, 1, 1 };
    Step();
    // A box of m kg: m (b² + c²) / 12 about each axis.
    EXPECT_NEAR(glm::distance(bar->inertiaTensor(), glm::vec3(5.0f, 12.5f, 12.5f)), 0.0f, 1e-3f);
    glm::vec3 moments = turnedBody->inertiaTensor();
    std::vector<float> sorted { moments.x, moments.y, moments.z };
    // The order in which the principal axes come out is not relied on, so the moments are compared
    // sorted.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_THAT(sorted,
        testing::ElementsAre(
            testing::FloatNear(5.0f, 1e-3f), testing::FloatNear(12.5f, 1e-3f), testing::FloatNear(12.5f, 1e-3f)));
    // The axis of the smallest moment lies along the beam.
    int smallest = moments.x < moments.y ? (moments.x < moments.z ? 0 : 2) : (moments.y < moments.z ? 1 : 2);
    glm::vec3 axis(0.0f);
    axis[smallest] = 1.0f;
    glm::vec3 along = turnedBody->inertiaTensorRotation() * axis;
    // An axis has no preferred end, so pointing exactly backwards counts as well; hence the
    // absolute value.
    EXPECT_NEAR(std::abs(glm::dot(along, beam->transform().right())), 1.0f, 1e-4f);
}

// Reads the fields back after building from JSON, then steps once the values are known, to show
// that the loaded velocity and drag reach the simulation.
TEST_F(RigidbodyTest, FieldsLoadFromASceneDocument)
{
    engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
    auto roots = Build(R"([
      {"name": "Loaded", "position": [0, 2, 0],
       "components": [
         {"type": "Rigidbody", "mass": 12.5, "drag": 0.5, "angularDrag": 0.2, "useGravity": false,
          "velocity": [1, 0, 0], "automaticCenterOfMass": false, "centerOfMass": [0, -0.5, 0]},
         {"type": "BoxCollider", "size": [1, 2, 3], "center": [0, 0.5, 0]}]},
      {"name": "Platform", "position": [0, -20, 0], "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 2}]}
    ])");
    // Stops the test here on a wrong count, because the roots are indexed below.
    ASSERT_EQ(roots.size(), 2u);
    auto* body = roots[0]->Get<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), 12.5f);
    EXPECT_FLOAT_EQ(body->drag(), 0.5f);
    EXPECT_FLOAT_EQ(body->angularDrag(), 0.2f);
    EXPECT_FALSE(body->useGravity());
    EXPECT_FALSE(body->automaticCenterOfMass());
    EXPECT_TRUE(roots[1]->Get<Rigidbody>()->isKinematic());
    auto* box = roots[0]->Get<engine::BoxCollider>();
    EXPECT_EQ(box->size, glm::vec3(1, 2, 3));

    // Drag 0.5 keeps e^-0.5 of the speed over a second.
    Step(50);
    // Fifty steps are one second, so the loaded 1 m/s should be down to about 0.61.
    EXPECT_NEAR(body->velocity().x, std::exp(-0.5f), 0.01f);
}

// Disabling only the Rigidbody must freeze the crate in mid-air as a solid obstacle, and enabling
// it must set it free again.
TEST_F(RigidbodyTest, ABodySwitchedOffLeavesItsCollidersStatic)
{
    Ground();
    Rigidbody* crate = Crate("Crate", { 0, 3, 0 }, { 1, 1, 1 });
    Step(10);
    // Taken after 0.2 s of falling, so the crate has speed when its body is switched off and any
    // leftover motion would show.
    float height = crate->transform().position().y;
    crate->SetEnabled(false);
    Step(20);
    EXPECT_FLOAT_EQ(crate->transform().position().y, height) << "without its body the crate stays put";
    Rigidbody* ball = Ball("Ball", { 0, height + 3, 0 });
    Step(100);
    // Half the crate's height plus the ball's radius: 0.5 + 0.5 = 1 m between the centres.
    EXPECT_NEAR(ball->transform().position().y, height + 1.0f, 0.02f) << "and still holds up what lands on it";
    crate->SetEnabled(true);
    Step(100);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f) << "with its body back it falls again";
}

} // namespace
