/*
 * Tests the world's stepping and its bookkeeping. A step is cut into substeps, and actions added
 * to the world run in each of them. Further tests check that a body nested under another keeps its
 * place, that the same start gives the same result bit for bit, and that components are counted
 * only while active. The world is a single shared instance, so what a test adds must be gone by
 * its end; the base fixture checks the body and collider counts.
 */
#include "platform/physics/PhysicsWorld.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <gmock/gmock.h>

#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsAction.h"
#include "platform/physics/PhysicsFixture.h"

using engine::PhysicsWorld;
using engine::Rigidbody;

namespace {

class PhysicsWorldTest : public physics_test::PhysicsFixture { };

struct SubstepCase {
    const char* name;
    float fixedStep; // seconds
    float maxSubstep; // seconds
    int substeps;
};

class PhysicsWorldSubstepTest : public PhysicsWorldTest, public ::testing::WithParamInterface<SubstepCase> { };

// The count is the step divided by the longest substep, rounded up: 0.02 x 120 = 2.4 gives 3. The
// position check shows that the substeps still add up to the whole step, including in the capped
// case.
TEST_P(PhysicsWorldSubstepTest, AStepIsCutIntoEqualSubstepsNoLongerThanTheSetting)
{
    engine::PhysicsSettings settings;
    settings.maxSubstep = GetParam().maxSubstep;
    PhysicsWorld::Instance().SetSettings(settings);
    engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
    Rigidbody* ball = Ball("Ball", { 0, 0, 0 });
    ball->SetVelocity({ 10, 0, 0 });
    PhysicsWorld::Instance().Step(GetParam().fixedStep);
    EXPECT_EQ(PhysicsWorld::Instance().LastSubsteps(), GetParam().substeps);
    EXPECT_NEAR(ball->transform().position().x, 10.0f * GetParam().fixedStep, 1e-5f);
}

// ExactlyOne guards against rounding up a ratio of 1. Capped would need 120 substeps but gets 64,
// so there a substep lasts 1/64 s, longer than the setting.
INSTANTIATE_TEST_SUITE_P(Steps, PhysicsWorldSubstepTest,
    ::testing::Values(
        // name              fixed step  longest substep  substeps
        SubstepCase { "Game", 0.02f, 1.0f / 120.0f, 3 }, SubstepCase { "SlowMotion", 0.0004f, 1.0f / 120.0f, 1 },
        SubstepCase { "ExactlyOne", 1.0f / 120.0f, 1.0f / 120.0f, 1 }, SubstepCase { "Finer", 0.02f, 1.0f / 240.0f, 5 },
        SubstepCase { "Capped", 1.0f, 1.0f / 120.0f, 64 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, StepsOfNoTimeDoNothing)
{
    Rigidbody* ball = Ball("Ball", { 0, 5, 0 });
    ball->SetVelocity({ 1, 0, 0 });
    // Any step taken would show as a shift along x, and the results are compared exactly. NaN
    // needs its own case because it fails every ordered comparison, so a plain test for seconds <=
    // 0 lets it through.
    for (float seconds :
        { 0.0f, -0.02f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        PhysicsWorld::Instance().Step(seconds);
    EXPECT_EQ(ball->transform().position(), glm::vec3(0, 5, 0));
    EXPECT_EQ(ball->velocity(), glm::vec3(1, 0, 0));
}

TEST_F(PhysicsWorldTest, ActionsRunInEverySubstepAndSeeTheWorldAsItIs)
{
    struct Thruster final : engine::PhysicsAction {
        engine::ObjRef<Rigidbody> body;
        std::vector<float> substeps;
        std::vector<float> groundBelow;
        void OnPhysicsSubstep(float seconds) override
        {
            substeps.push_back(seconds);
            // Pushed with 10 N during each substep: over the step that is 10 N for 0.02 s.
            body->AddForce({ 10, 0, 0 });
            auto hit = engine::Physics::Raycast(body->position(), { 0, -1, 0 }, 100.0f);
            // -1 marks a miss, so a ray that finds no ground still leaves an entry and the sizes
            // stay in step.
            groundBelow.push_back(hit ? hit->distance : -1.0f);
        }
    } thruster;
    engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
    StaticBox("Ground", { 0, -0.5f, 0 }, { 100, 1, 100 });
    Rigidbody* body = Crate("Sled", { 0, 3, 0 }, { 1, 1, 1 }, 2.0f);
    body->gameObject().SetLayer(2); // the rays should see the ground, not the sled
    thruster.body = body;
    // Fast enough to show between substeps, yet the sled falls only 0.6 m in each of the three
    // steps and ends with its underside 0.7 m above the ground.
    body->SetVelocity({ 0, -30, 0 });
    Step();
    PhysicsWorld::Instance().AddAction(thruster);
    Step();
    // The action is a local object, so it must leave the world before the test returns. The steps
    // before and after show that it runs only while added: three entries in all, not nine.
    PhysicsWorld::Instance().RemoveAction(thruster);
    Step();
    EXPECT_THAT(thruster.substeps,
        testing::ElementsAre(testing::FloatEq(0.02f / 3), testing::FloatEq(0.02f / 3), testing::FloatEq(0.02f / 3)));
    // 10 N on 2 kg for 0.02 s gives 0.1 m/s.
    EXPECT_NEAR(body->velocity().x, 10.0f / 2.0f * 0.02f, 1e-4f);
    // Falling at 30 m/s the sled is 0.2 m lower at each substep, and the rays see it so.
    ASSERT_EQ(thruster.groundBelow.size(), 3u);
    EXPECT_NEAR(thruster.groundBelow[0] - thruster.groundBelow[1], 0.2f, 1e-3f);
    EXPECT_NEAR(thruster.groundBelow[1] - thruster.groundBelow[2], 0.2f, 1e-3f);
}

TEST_F(PhysicsWorldTest, ABodyInsideABodyKeepsItsPlaceOnItsParent)
{
    // The cab's body sits below the truck's in the tree; the truck is written first.
    engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
    engine::GameObject* truck = Object("Truck", { 0, 0, 0 });
    auto* truckBody = truck->Add<Rigidbody>();
    truckBody->SetMass(8000.0f);
    truck->Add<engine::BoxCollider>()->size = { 2, 1, 6 };
    engine::GameObject* chassis = Object("Chassis", { 0, 0, 0 }, truck);
    engine::GameObject* head = Object("Head", { 0, 2, 2 }, chassis);
    auto* headBody = head->Add<Rigidbody>();
    headBody->SetMass(500.0f);
    head->Add<engine::BoxCollider>()->size = { 2, 2, 2 };
    auto* joint = head->Add<engine::ConfigurableJoint>();
    // With all six motions locked the joint holds the head rigidly to the truck.
    joint->xMotion = joint->yMotion = joint->zMotion = engine::JointMotion::Locked;
    joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = engine::JointMotion::Locked;
    joint->SetConnectedBody(truckBody);
    Step();
    // Only the truck is set moving; the head must follow through the joint.
    truckBody->SetVelocity({ 3, 0, 4 });
    truckBody->SetAngularVelocity({ 0, 0.5f, 0 });
    Step(100);
    // Chassis sits at the truck's origin, so this is also the head's offset from the truck. It
    // would drift if the parent's movement were added to the head's own.
    EXPECT_NEAR(glm::distance(head->transform().localPosition(), glm::vec3(0, 2, 2)), 0.0f, 0.005f);
    EXPECT_GT(glm::length(truck->transform().position()), 2.0f);
    EXPECT_NEAR(glm::distance(headBody->position(), head->transform().position()), 0.0f, 1e-4f);
}

TEST_F(PhysicsWorldTest, TheSameStartGivesTheSameEnd)
{
    auto run = [this] {
        // A fresh scene for each run, so nothing carries over from the one before.
        scene = std::make_unique<engine::Scene>("Run");
        StaticBox("Ground", { 0, -0.5f, 0 }, { 40, 1, 40 });
        std::vector<Rigidbody*> crates;
        // A spiral of radius 2 that rises 1.2 m per crate, with differing masses and spins, so
        // that the crates tumble into each other and the outcome depends on the order contacts are
        // solved in.
        for (int i = 0; i < 12; ++i) {
            float f = static_cast<float>(i);
            crates.push_back(Crate("Crate" + std::to_string(i), { std::sin(f) * 2, 1.0f + f * 1.2f, std::cos(f) * 2 },
                { 1, 1, 1 }, 5.0f + f));
            crates.back()->SetAngularVelocity({ f * 0.3f, 1.0f, -f * 0.2f });
        }
        Step(200);
        std::vector<float> state;
        for (Rigidbody* crate : crates) {
            glm::vec3 p = crate->transform().position();
            glm::quat q = crate->transform().rotation();
            state.insert(state.end(), { p.x, p.y, p.z, q.w, q.x, q.y, q.z });
        }
        // Emptied before returning, so the second run starts in a world without the first run's
        // bodies.
        scene.reset();
        return state;
    };
    std::vector<float> first = run();
    std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Compares bits, with no tolerance: even 0 and -0 would count as different.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // The runs left the scene null, and the fixture's helpers use it without checking.
    scene = std::make_unique<engine::Scene>("PhysicsTest");
}

TEST_F(PhysicsWorldTest, ComponentsRegisterWhileActive)
{
    PhysicsWorld& world = PhysicsWorld::Instance();
    Rigidbody* ball = Ball("Ball", { 0, 0, 0 });
    Object("Hinge", { 0, 0, 0 }, &ball->gameObject());
    ball->gameObject().Add<engine::ConfigurableJoint>();
    EXPECT_EQ(world.BodyCount(), 1u);
    EXPECT_EQ(world.ColliderCount(), 1u);
    EXPECT_EQ(world.JointCount(), 1u);
    // Deactivating the object must take its body, collider and joint out of the world together.
    ball->gameObject().SetActive(false);
    EXPECT_EQ(world.BodyCount(), 0u);
    EXPECT_EQ(world.ColliderCount(), 0u);
    EXPECT_EQ(world.JointCount(), 0u);
    ball->gameObject().SetActive(true);
    EXPECT_EQ(world.BodyCount(), 1u);
    engine::Scene::Destroy(&ball->gameObject());
    // Destroy is deferred to the end of the frame. After this the ball pointer is dead, so only
    // the world's counts are read.
    EndFrame();
    EXPECT_EQ(world.BodyCount(), 0u);
    EXPECT_EQ(world.JointCount(), 0u);
}

} // namespace
