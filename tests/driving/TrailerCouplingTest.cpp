// The one coupling placement: the kingpin onto the fifth wheel, whatever the headings, for the
// game's real truck and trailer templates.

#include <gtest/gtest.h>

#include "driving/TrailerCoupling.h"
#include "platform/core/Math.h"
#include "platform/core/Paths.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/vehicle/TruckController.h"

namespace {

using engine::GameObject;
using engine::Math;
using game::TrailerCoupling;

TEST(TrailerCoupling, TheTrailerStandsBehindTheFifthWheelAtTheKingpinsDepthBelowIt)
{
    // The game's trailers: kingpin 1.15 m above the origin and 5.5 m ahead of it.
    const glm::vec3 kingpin(0.0f, 1.15f, 5.5f);
    const glm::vec3 fifthWheel(10.0f, 3.15f, -4.0f);
    // At yaw 0 nothing is turned, so the origin is simply the fifth wheel minus the kingpin: 10 -
    // 0, 3.15 - 1.15 and -4 - 5.5 give (10, 2, -9.5).
    glm::vec3 ahead = TrailerCoupling::TrailerPosition(fifthWheel, kingpin, 0.0f);
    EXPECT_NEAR(ahead.x, 10.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 2.0f, 1e-5f) << "the origin on the ground, not 2.3 m up";
    EXPECT_NEAR(ahead.z, -9.5f, 1e-5f);
    // Heading east (yaw 90): the trailer lies to the west of the fifth wheel.
    glm::vec3 east = TrailerCoupling::TrailerPosition(fifthWheel, kingpin, 90.0f);
    // A yaw of 90 turns the kingpin's 5.5 m ahead from z onto x, so x is 10 - 5.5 = 4.5 and z
    // stays at the fifth wheel's -4.
    EXPECT_NEAR(east.x, 4.5f, 1e-4f);
    EXPECT_NEAR(east.z, -4.0f, 1e-4f);
    // Wherever it heads, its own kingpin lands on the fifth wheel.
    for (float yaw : { 0.0f, 37.0f, 180.0f, 271.5f }) {
        glm::vec3 at = TrailerCoupling::TrailerPosition(fifthWheel, kingpin, yaw);
        // Works the placement backwards: the kingpin offset turned by the same yaw and added to
        // the origin must give the fifth wheel again, also at headings off the axes.
        glm::vec3 pin = at + Math::Euler(0.0f, yaw, 0.0f) * kingpin;
        EXPECT_LT(glm::distance(pin, fifthWheel), 1e-4f) << yaw;
        glm::vec3 same = TrailerCoupling::TrailerPosition(fifthWheel, kingpin, Math::Euler(0.0f, yaw, 0.0f));
        EXPECT_LT(glm::distance(same, at), 1e-4f) << "a heading alone places a level trailer";
    }
    // On a slope the kingpin still lands on the fifth wheel.
    glm::quat pitched = Math::Euler(-4.0f, 20.0f, 1.5f);
    // Pitch and roll tilt the kingpin offset as well, so the origin's height changes too; a yaw
    // alone cannot express this, hence the overload taking a full rotation.
    glm::vec3 at = TrailerCoupling::TrailerPosition(fifthWheel, kingpin, pitched);
    EXPECT_LT(glm::distance(at + pitched * kingpin, fifthWheel), 1e-4f);
}

TEST(TrailerCoupling, CouplesTheTemplatesAtAnAngleWithTheJointOnTheTrucksBody)
{
    (void)engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json"));
    engine::Scene scene("Coupling");
    GameObject* truckTemplate = engine::Templates::Load("Truck/Renault");
    GameObject* trailerTemplate = engine::Templates::Load("Trailer/CurtainSide");
    ASSERT_TRUE(truckTemplate && trailerTemplate);
    GameObject* truck = scene.Clone(*truckTemplate, nullptr, true);
    GameObject* trailer = scene.Clone(*trailerTemplate, nullptr, true);
    // The two start apart and 18 degrees out of line (30 against 12), so the checks below pass
    // only if coupling moves the trailer and copes with an angle.
    truck->transform().SetPositionAndRotation({ 3.0f, 0.0f, 7.0f }, Math::Euler(0.0f, 30.0f, 0.0f));
    trailer->transform().SetPositionAndRotation({ -2.0f, 0.0f, -6.0f }, Math::Euler(0.0f, 12.0f, 0.0f));
    // Set so that the last check can show that coupling hands the body back to the physics.
    trailer->Get<engine::Rigidbody>()->SetKinematic(true);
    const glm::quat truckTurn = truck->transform().rotation();

    ASSERT_TRUE(TrailerCoupling::Couple(*truck, *trailer));
    auto* joint = trailer->Get<engine::ConfigurableJoint>();
    EXPECT_EQ(joint->connectedBody(), truck->Get<engine::TruckController>()->Body());
    // The truck stands at (3, 0, 7) turned by 30, yet the expected anchor has plain offsets,
    // because it is given in the frame of the connected body.
    EXPECT_LT(glm::distance(joint->connectedAnchor(), glm::vec3(0.0f, 1.15f, -1.6f)), 1e-5f);
    EXPECT_LT(glm::distance(joint->AnchorWorld(), truck->Find("Static/ConnectPoint")->transform().position()), 1e-3f);
    // The absolute value is needed because a quaternion and its negative are the same turn;
    // 0.99999 allows about half a degree.
    EXPECT_GT(std::abs(glm::dot(truck->transform().rotation(), truckTurn)), 0.99999f) << "the truck turned back";
    EXPECT_NEAR(Math::Yaw(trailer->transform().rotation()), 12.0f, 1e-3f) << "the trailer keeps its heading";
    EXPECT_FALSE(trailer->Get<engine::Rigidbody>()->isKinematic());
}

TEST(TrailerCoupling, ATruckWithoutAFifthWheelIsNotCoupled)
{
    (void)engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json"));
    engine::Scene scene("Coupling");
    GameObject* trailerTemplate = engine::Templates::Load("Trailer/CurtainSide");
    ASSERT_NE(trailerTemplate, nullptr);
    GameObject* trailer = scene.Clone(*trailerTemplate, nullptr, true);
    GameObject* bare = scene.CreateObject("Bare");
    const glm::vec3 before = trailer->transform().position();
    EXPECT_FALSE(TrailerCoupling::Couple(*bare, *trailer));
    // Compared exactly, without a tolerance: a refused coupling must not have moved the trailer at
    // all.
    EXPECT_EQ(trailer->transform().position(), before);
    glm::vec3 unused;
    // The quaternion is w first, so this is no rotation; only the returned false matters, and the
    // output position is not read.
    EXPECT_FALSE(TrailerCoupling::TrailerPosition(*bare, *trailer, glm::quat(1, 0, 0, 0), unused));
}

} // namespace
