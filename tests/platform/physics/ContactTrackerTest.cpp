/*
 * Throws bodies at walls, at each other and at the ground, and checks what the recorders on both
 * sides were told when contact began. A recorder must be added before the steps that cause the
 * hit, and its list then shows how many contacts began, with whom, and with what velocity, normal
 * and point. The two sides of one hit should mirror each other: each sees the other's body and the
 * opposite direction. The layer tests check the reverse, that ignored pairs neither report nor
 * push.
 */
#include "platform/physics/ContactTracker.h"

#include <gmock/gmock.h>

#include "platform/physics/PhysicsFixture.h"

using physics_test::ReportRecorder;

namespace {

class ContactTrackerTest : public physics_test::PhysicsFixture {
protected:
    // With no gravity a thrown ball flies straight at the speed it was given; tests that need a
    // fall switch gravity back on.
    ContactTrackerTest() { engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 }); }
};

struct SpeedCase {
    const char* name;
    float speed; // m/s towards the wall
};

class ContactSpeedTest : public ContactTrackerTest, public ::testing::WithParamInterface<SpeedCase> { };

TEST_P(ContactSpeedTest, ReportsTheSpeedTheBodiesMetWith)
{
    float speed = GetParam().speed;
    engine::BoxCollider* wall = StaticBox("Wall", { 0, 0, 0 }, { 1, 4, 4 });
    auto* wallLog = wall->gameObject().Add<ReportRecorder>();
    engine::Rigidbody* ball = Ball("Ball", { -3, 0, 0 });
    auto* ballLog = ball->gameObject().Add<ReportRecorder>();
    ball->SetVelocity({ speed, 0, 0 });
    // The ball's surface has 3 - 0.5 - 0.5 = 2 m to go to the wall's face, so 2 / speed is the
    // flight time and dividing by the step length gives the steps. The extra 20 cover the
    // truncation and let a repeated report show up.
    Step(static_cast<int>(2.0f / speed / kStep) + 20);

    ASSERT_EQ(ballLog->contacts.size(), 1u);
    const engine::Contact& hit = ballLog->contacts[0];
    EXPECT_EQ(ballLog->contactNames[0], "Wall");
    EXPECT_EQ(hit.body, nullptr) << "the wall is static";
    // The reported speed must be the one from before the impact is resolved, since the wall stops
    // or turns the ball in the same step. The tolerance grows with speed: 0.1 m/s at 1 m/s, 4 m/s
    // at 40.
    EXPECT_NEAR(glm::length(hit.relativeVelocity), speed, speed * 0.1f);
    EXPECT_GT(hit.relativeVelocity.x, 0.0f) << "this side minus the other: the ball was moving into the wall";
    EXPECT_NEAR(glm::distance(hit.normal, glm::vec3(-1, 0, 0)), 0.0f, 1e-3f) << "from the wall towards the ball";
    EXPECT_NEAR(hit.point.x, -0.5f, 0.1f) << "on the wall's face, give or take a substep's travel";

    ASSERT_EQ(wallLog->contacts.size(), 1u);
    const engine::Contact& seen = wallLog->contacts[0];
    EXPECT_EQ(wallLog->contactNames[0], "Ball");
    EXPECT_EQ(seen.body, ball);
    EXPECT_NEAR(glm::length(seen.relativeVelocity), speed, speed * 0.1f);
    EXPECT_NEAR(glm::distance(seen.normal, glm::vec3(1, 0, 0)), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ContactSpeedTest,
    ::testing::Values(
        // name          speed
        SpeedCase { "Walk", 1.0f }, SpeedCase { "Jog", 5.0f }, SpeedCase { "Drive", 15.0f },
        SpeedCase { "Crash", 40.0f }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactTrackerTest, TwoMovingBodiesMeetAtTheSumOfTheirSpeeds)
{
    engine::Rigidbody* left = Ball("Left", { -3, 0, 0 });
    engine::Rigidbody* right = Crate("Right", { 3, 0, 0 }, { 1, 1, 1 });
    auto* leftLog = left->gameObject().Add<ReportRecorder>();
    auto* rightLog = right->gameObject().Add<ReportRecorder>();
    left->SetVelocity({ 4, 0, 0 });
    right->SetVelocity({ -6, 0, 0 });
    // The surfaces start 6 - 0.5 - 0.5 = 5 m apart and close at 4 + 6 = 10 m/s, so they meet after
    // half a second.
    Step(40);
    ASSERT_EQ(leftLog->contacts.size(), 1u);
    ASSERT_EQ(rightLog->contacts.size(), 1u);
    // Each side subtracts the other's velocity from its own: 4 - (-6) = 10 for the left body and
    // -6 - 4 = -10 for the right one.
    EXPECT_NEAR(leftLog->contacts[0].relativeVelocity.x, 10.0f, 1.0f);
    EXPECT_NEAR(rightLog->contacts[0].relativeVelocity.x, -10.0f, 1.0f);
    EXPECT_EQ(rightLog->contacts[0].body, left);
}

TEST_F(ContactTrackerTest, ABodyComingToRestBeginsItsContactOnce)
{
    engine::Physics::SetGravity(glm::vec3 { 0, -9.81f, 0 });
    engine::BoxCollider* ground = StaticBox("Ground", { 0, -0.5f, 0 }, { 20, 1, 20 });
    auto* groundLog = ground->gameObject().Add<ReportRecorder>();
    engine::Rigidbody* crate = Crate("Crate", { 0, 1.5f, 0 }, { 1, 1, 1 }, 50.0f);
    Step(200);
    // The crate stays in touch for the rest of the 200 steps, and lying there must not count as
    // new contacts.
    EXPECT_EQ(groundLog->contacts.size(), 1u);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.01f);

    // Lifted off and dropped again, it begins a second contact.
    crate->transform().SetPosition({ 0, 3, 0 });
    // After lying still the crate may be asleep, and a sleeping body would hang in the air instead
    // of falling.
    crate->WakeUp();
    Step(100);
    EXPECT_EQ(groundLog->contacts.size(), 2u);
    // The underside falls from 2.5 m, so it lands at sqrt(2 × 9.81 × 2.5) ≈ 7 m/s.
    EXPECT_NEAR(glm::length(groundLog->contacts[1].relativeVelocity), std::sqrt(2.0f * 9.81f * 2.5f), 0.5f);
}

TEST_F(ContactTrackerTest, ChildCollidersOfABodyAreNamedAndItsObjectHearsToo)
{
    engine::BoxCollider* wall = StaticBox("Wall", { 0, 0, 0 }, { 1, 6, 6 });
    auto* wallLog = wall->gameObject().Add<ReportRecorder>();
    engine::GameObject* truck = Object("Truck", { -6, 0, 0 });
    auto* body = truck->Add<engine::Rigidbody>();
    auto* truckLog = truck->Add<ReportRecorder>();
    engine::GameObject* cab = Object("Cab", { -4, 0, 0 }, truck);
    // Object takes world positions even for a child, so the cab's front is at -4 + 0.5 = -3.5, 3 m
    // short of the wall. The trailer box ends at x = -5 and never gets there.
    cab->Add<engine::BoxCollider>()->size = { 1, 2, 2 };
    engine::GameObject* trailer = Object("Trailer", { -7, 0, 0 }, truck);
    trailer->Add<engine::BoxCollider>()->size = { 4, 2, 2 };
    body->SetVelocity({ 5, 0, 0 });
    Step(40);

    ASSERT_EQ(wallLog->contacts.size(), 1u);
    EXPECT_EQ(wallLog->contactNames[0], "Cab") << "the child that touched, not the body";
    EXPECT_EQ(wallLog->contacts[0].body, body);
    EXPECT_EQ(&wallLog->contacts[0].gameObject(), truck) << "the other side's object is its body's";
    // The recorder sits on the body's object, not on the cab, so this shows that a child's contact
    // is passed up to the body.
    ASSERT_EQ(truckLog->contacts.size(), 1u);
    EXPECT_EQ(truckLog->contactNames[0], "Wall");
    EXPECT_EQ(&truckLog->contacts[0].gameObject(), &wall->gameObject());
}

TEST_F(ContactTrackerTest, LayersThatIgnoreEachOtherPassThrough)
{
    engine::BoxCollider* wall = StaticBox("Wall", { 0, 0, 0 }, { 1, 4, 4 });
    wall->gameObject().SetLayer(8);
    auto* wallLog = wall->gameObject().Add<ReportRecorder>();
    engine::Rigidbody* ball = Ball("Ball", { -3, 0, 0 });
    ball->gameObject().SetLayer(16);
    engine::Physics::IgnoreLayerCollision(8, 16);
    ball->SetVelocity({ 5, 0, 0 });
    Step(60);
    EXPECT_TRUE(wallLog->contacts.empty());
    EXPECT_GT(ball->transform().position().x, 2.0f) << "straight through";
    // Unchanged speed shows that the pair is filtered out before any force acts, not merely left
    // unreported.
    EXPECT_NEAR(ball->velocity().x, 5.0f, 1e-3f);
}

TEST_F(ContactTrackerTest, AChildOnAnIgnoredLayerDoesNotTouchWhileItsSiblingsDo)
{
    engine::Physics::SetGravity(glm::vec3 { 0, -9.81f, 0 });
    engine::BoxCollider* ground = StaticBox("Ground", { 0, -0.5f, 0 }, { 20, 1, 20 });
    ground->gameObject().SetLayer(8);
    engine::GameObject* rig = Object("Rig", { 0, 2, 0 });
    rig->Add<engine::Rigidbody>();
    // The ghost hangs lower than the hull; on a layer that ignores the ground it falls through.
    engine::GameObject* ghost = Object("Ghost", { 0, 1, 0 }, rig);
    // This box reaches down to y = 0.5 while the hull's bottom is at 1.5. If it did touch, the rig
    // would stop with its centre at 1.5.
    ghost->Add<engine::BoxCollider>();
    ghost->SetLayer(17);
    Object("Hull", { 0, 2, 0 }, rig)->Add<engine::BoxCollider>();
    engine::Physics::IgnoreLayerCollision(8, 17);
    Step(150);
    // Resting on the hull puts the centre at 0.5 and the ghost wholly below the surface, so layers
    // are judged per collider and not per body.
    EXPECT_NEAR(rig->transform().position().y, 0.5f, 0.02f) << "the hull rests on the ground";
}

} // namespace
