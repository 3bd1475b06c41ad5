/*
 * Drives a joint through real simulation steps and checks how far its two anchors part, which axes
 * turn and how far, and how it behaves when bodies attach, are destroyed or are cloned. The shared
 * fixture builds boxes, hitches them with all linear axes locked, and measures the anchor gap that
 * most tests bound in millimetres. The parameterised suites take their loads, spins, poses and
 * drives from tables, so one test body covers several setups. In most tests the joint is
 * configured first, then stepped, then disturbed by a velocity, a force or a moved anchor. Gravity
 * is switched off wherever the joint alone should explain the motion.
 */
#include "platform/physics/ConfigurableJoint.h"

#include <algorithm>
#include <cmath>

#include <gmock/gmock.h>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsFixture.h"

using engine::ConfigurableJoint;
using engine::JointMotion;
using engine::Rigidbody;

namespace {

class ConfigurableJointTest : public physics_test::PhysicsFixture {
protected:
    /// A joint on `own` with every linear axis locked.
    ConfigurableJoint* Hitch(Rigidbody* own, Rigidbody* connected, const glm::vec3& anchor)
    {
        // The joint goes on `own`, so `anchor` is in that body's local space. The other side's
        // anchor is not set here: it is derived from where the bodies stand, so they must be in
        // place before this is called. The angular motions keep their defaults; callers set the
        // ones they need.
        auto* joint = own->gameObject().Add<ConfigurableJoint>();
        joint->anchor = anchor;
        joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Locked;
        // A null `connected` hitches the body to the world, as the Swing load does.
        joint->SetConnectedBody(connected);
        return joint;
    }
    /// A kinematic truck at the origin and a 6 m trailer behind it on a fifth wheel: yaw free,
    /// pitch within ±10°, roll within ±2°. No gravity.
    ConfigurableJoint* FifthWheel()
    {
        engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
        truck = Crate("Truck", { 0, 0, 0 }, { 2, 1, 4 }, 8000.0f);
        // A kinematic truck does not give way, so any turning the joint measures comes from the
        // trailer.
        truck->SetKinematic(true);
        trailer = Crate("Trailer", { 0, 0, -5 }, { 2, 1, 6 }, 20000.0f);
        // Without drag a spin keeps its rate, which the yaw case needs: 120° is about 2.1 rad,
        // over a second of turning at 2 rad/s.
        trailer->SetAngularDrag(0.0f);
        // The trailer's centre is at z = -5, so the anchor lands at -5 + 3 = -2, which is also the
        // truck's rear face (half of its 4 m length).
        ConfigurableJoint* joint = Hitch(trailer, truck, { 0, 0, 3 });
        joint->angularXMotion = JointMotion::Limited;
        joint->lowAngularXLimit = -10.0f;
        joint->highAngularXLimit = 10.0f;
        joint->angularYMotion = JointMotion::Free;
        joint->angularZMotion = JointMotion::Limited;
        joint->angularZLimit = 2.0f;
        return joint;
    }
    // The gap in metres between the joint point as seen from each body. Locked linear axes should
    // keep it at zero, so whatever is left is solver error.
    static float Separation(const ConfigurableJoint& joint)
    {
        return glm::distance(joint.AnchorWorld(), joint.ConnectedAnchorWorld());
    }

    Rigidbody* truck = nullptr;
    Rigidbody* trailer = nullptr;
};

// Picks the scene that the hold test builds; the pass limits for it live in HoldCase.
enum class Load {
    Swing, ///< hangs from the world and swings under gravity
    Tumble, ///< two free bodies, one thrown and spun
    Tow, ///< a truck pulls a trailer four times its mass along the ground
};

struct HoldCase {
    const char* name;
    Load load;
    float maxSeparation; // metres, at any step
};

class JointHoldTest : public ConfigurableJointTest, public ::testing::WithParamInterface<HoldCase> { };

TEST_P(JointHoldTest, HoldsTheAnchorsTogetherWithoutDrift)
{
    ConfigurableJoint* joint = nullptr;
    // The default does nothing, so the loop can call it for every load; only Tow replaces it.
    std::function<void()> each = [] {};
    switch (GetParam().load) {
    case Load::Swing: {
        Rigidbody* bob = Crate("Bob", { 0, -2, 0 }, { 0.5f, 0.5f, 0.5f }, 10.0f);
        // The bob hangs with its centre at y = -2, so an anchor 2 m above it puts the pivot at the
        // world origin.
        joint = Hitch(bob, nullptr, { 0, 2, 0 });
        bob->SetVelocity({ 3, 0, 0 });
        break;
    }
    case Load::Tumble: {
        engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
        Rigidbody* front = Crate("Front", { 0, 0, 0 }, { 2, 1, 1 }, 100.0f);
        Rigidbody* back = Crate("Back", { 3, 0, 0 }, { 2, 1, 1 }, 1000.0f);
        // The facing sides are at x = 1 and x = 2, and 3 - 1.5 = 1.5 puts the anchor midway
        // between them. The light body is the one thrown, so the joint has to drag ten times its
        // mass along.
        joint = Hitch(back, front, { -1.5f, 0, 0 });
        front->SetVelocity({ 0, 5, 0 });
        front->SetAngularVelocity({ 1, 2, 0 });
        break;
    }
    case Load::Tow: {
        StaticBox("Ground", { 0, -0.5f, 0 }, { 20, 1, 400 });
        Rigidbody* tractor = Crate("Tractor", { 0, 0.5f, 0 }, { 2.5f, 1, 4 }, 8000.0f);
        // The underside starts at 0.75 - 0.25 = 0.5 m, clear of the ground. The tail of the 10 m
        // box can therefore sink until it touches, at roughly asin(0.5 / 10) ≈ 3°, well inside the
        // 10° pitch limit set below.
        Rigidbody* semi = Crate("Semi", { 0, 0.75f, -7 }, { 2.5f, 0.5f, 10 }, 30000.0f);
        joint = Hitch(semi, tractor, { 0, 0, 5 });
        joint->angularXMotion = JointMotion::Limited;
        joint->lowAngularXLimit = -10.0f;
        joint->highAngularXLimit = 10.0f;
        joint->angularZMotion = JointMotion::Locked;
        // The force is added again before every step to keep up a steady pull.
        each = [tractor] { tractor->AddForce({ 0, 0, 400000.0f }); };
        break;
    }
    }
    float worst = 0.0f;
    for (int i = 0; i < 250; ++i) {
        each();
        Step();
        // The peak is kept because a gap that opens under a jerk and closes again would not show
        // in the final state.
        worst = std::max(worst, Separation(*joint));
    }
    EXPECT_TRUE(joint->IsAttached());
    EXPECT_LT(worst, GetParam().maxSeparation);
    EXPECT_LT(Separation(*joint), GetParam().maxSeparation);
    // A rig that never moved would hold its anchors together trivially, so the tow must also prove
    // that it travelled.
    if (GetParam().load == Load::Tow) {
        EXPECT_GT(scene->Find("Tractor")->transform().position().z, 5.0f) << "the rig moved off";
    }
}

INSTANTIATE_TEST_SUITE_P(Loads, JointHoldTest,
    ::testing::Values(
        // name         load          separation
        HoldCase { "Swing", Load::Swing, 0.002f }, HoldCase { "Tumble", Load::Tumble, 0.002f },
        HoldCase { "Tow", Load::Tow, 0.005f }),
    [](const auto& info) { return std::string(info.param.name); });

// One spin and the band each angle has to end up in, with x as pitch, y as yaw and z as roll.
struct AxisCase {
    const char* name;
    glm::vec3 spin; // rad/s given to the trailer
    glm::vec3 lowest; // degrees the angles must reach (by magnitude), per axis
    glm::vec3 highest; // degrees they must stay within
};

class JointAxisTest : public ConfigurableJointTest, public ::testing::WithParamInterface<AxisCase> { };

TEST_P(JointAxisTest, EachAxisIsFreeLimitedOrLockedAsSet)
{
    ConfigurableJoint* joint = FifthWheel();
    Step();
    // Turning about the kingpin: the centre moves round it.
    trailer->SetAngularVelocity(GetParam().spin);
    // The centre must move at spin × arm, or the joint would have to correct a mismatched velocity
    // in the first step. The arm from the kingpin is (0, 0, -3), so a yaw of 2 rad/s gives (-6, 0,
    // 0), while a roll about z gives zero.
    trailer->SetVelocity(glm::cross(GetParam().spin, trailer->worldCenterOfMass() - joint->AnchorWorld()));
    glm::vec3 reached(0.0f);
    for (int i = 0; i < 60; ++i) {
        Step();
        // The maximum is taken per component, so the three peaks may come from different steps.
        // Absolute values make a swing to either side count alike.
        reached = glm::max(reached, glm::abs(joint->CurrentAngles()));
        ASSERT_LT(Separation(*joint), 0.01f) << "step " << i;
    }
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE("axis " + std::to_string(axis));
        // The limited cases set a lower bound of 0 and so check only that nothing overshoots; that
        // the limits are actually reached is checked in LimitedAxesReachTheirLimits.
        EXPECT_GE(reached[axis], GetParam().lowest[axis]);
        EXPECT_LE(reached[axis], GetParam().highest[axis]);
    }
}

INSTANTIATE_TEST_SUITE_P(FifthWheel, JointAxisTest,
    ::testing::Values(
        // name                      spin           reached at least     stayed within
        // Yaw is free and turns past 90° without the other angles moving: pitch is the middle axis.
        AxisCase { "YawFreePastRightAngle", { 0, 2, 0 }, { 0, 120, 0 }, { 0.5f, 180, 0.5f } },
        AxisCase { "PitchLimited", { 2, 0, 0 }, { 0, 0, 0 }, { 10.5f, 0.5f, 0.5f } },
        AxisCase { "RollNearlyLocked", { 0, 0, 2 }, { 0, 0, 0 }, { 0.5f, 0.5f, 2.5f } }),
    [](const auto& info) { return std::string(info.param.name); });

// Complements the axis table: a joint that wrongly locked pitch and roll would stay within those
// upper bounds but fail here. With no gravity and no angular drag, nothing pulls the trailer back
// from a limit it has reached.
TEST_F(ConfigurableJointTest, LimitedAxesReachTheirLimits)
{
    ConfigurableJoint* joint = FifthWheel();
    Step();
    trailer->SetAngularVelocity({ 2, 0, 0 });
    Step(30);
    // The absolute value accepts either stop, since the sign depends on which way the spin turns
    // the trailer.
    EXPECT_NEAR(std::abs(joint->CurrentAngles().x), 10.0f, 0.5f);
    // This replaces the whole angular velocity, so any pitch rate left over is cleared before roll
    // is tried.
    trailer->SetAngularVelocity({ 0, 0, 2 });
    Step(30);
    EXPECT_NEAR(std::abs(joint->CurrentAngles().z), 2.0f, 0.5f);
}

// The trailer's yaw and the truck's later yaw may differ, which makes the joint start with a
// relative angle instead of a straight pose.
struct AttachCase {
    const char* name;
    float trailerYaw; // degrees, when the joint attaches
    float truckYawAfter; // degrees the truck is turned to after attaching
    bool lockEverything;
};

class JointAttachTest : public ConfigurableJointTest, public ::testing::WithParamInterface<AttachCase> { };

TEST_P(JointAttachTest, AttachingTakesTheBodiesAsTheyAreWithoutSnapping)
{
    const AttachCase& c = GetParam();
    engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
    // The trailer rides above the truck (no overlap at any angle), hitched 1 m above its rear end.
    Rigidbody* cab = Crate("Truck", { 0, 0, 0 }, { 2, 1, 4 }, 8000.0f);
    Rigidbody* box = Crate("Trailer", { 0, 1.5f, -6 }, { 2, 1, 8 }, 20000.0f);
    glm::quat yaw = engine::Math::Euler(0, c.trailerYaw, 0);
    box->transform().SetRotation(yaw);
    // Solves for the centre that puts the rotated anchor on the hitch point: centre = hitch - yaw
    // * anchor. At 0° this is (0, 0.5, -2) - (0, -1, 4) = (0, 1.5, -6), the position the box was
    // created at.
    box->transform().SetPosition(glm::vec3(0, 0.5f, -2) - yaw * glm::vec3(0, -1, 4));
    auto* joint = box->gameObject().Add<ConfigurableJoint>();
    joint->anchor = { 0, -1, 4 };
    joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Locked;
    if (c.lockEverything) {
        // Usable only where both yaws are equal, as in the Turned row (35° and 35°). With
        // different yaws a fully locked joint would be asked to hold a turn it does not allow.
        joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = JointMotion::Locked;
    } else {
        joint->angularXMotion = JointMotion::Limited;
        joint->lowAngularXLimit = -5;
        joint->highAngularXLimit = 5;
        joint->angularZMotion = JointMotion::Locked;
    }
    // The joint runs once with no connected body, so the later call has to re-attach a joint that
    // has already been stepped.
    Step();
    // As the coupling does it: the truck turned like the trailer while attaching, then back.
    cab->transform().SetRotation(engine::Math::Euler(0, c.trailerYaw, 0));
    joint->SetConnectedBody(cab);
    // Given explicitly because the cab is about to turn: the point is fixed in the cab's own space
    // and turns with it.
    joint->SetConnectedAnchor({ 0, 0.5f, -2 });
    cab->transform().SetRotation(engine::Math::Euler(0, c.truckYawAfter, 0));
    // Turning the cab about its centre carries the hitch point along, so the box is placed again
    // from the cab's new pose. Without this the anchors would start apart in the Turned row and
    // the joint would yank the bodies together.
    box->transform().SetPosition(cab->transform().TransformPoint({ 0, 0.5f, -2 }) - yaw * glm::vec3(0, -1, 4));
    // Taken after the final placement, so the distance below measures only what the joint moved.
    glm::vec3 boxAt = box->transform().position();
    Step(100);
    EXPECT_TRUE(joint->IsAttached());
    EXPECT_LT(glm::distance(box->transform().position(), boxAt), 0.001f);
    EXPECT_LT(engine::Math::Angle(box->transform().rotation(), engine::Math::Euler(0, c.trailerYaw, 0)), 0.05f);
    EXPECT_LT(engine::Math::Angle(cab->transform().rotation(), engine::Math::Euler(0, c.truckYawAfter, 0)), 0.05f);
    EXPECT_LT(glm::length(box->velocity()) + glm::length(cab->velocity()), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Couplings, JointAttachTest,
    ::testing::Values(
        // name                 trailer yaw  truck yaw after  lock all
        AttachCase { "Straight", 0.0f, 0.0f, false }, AttachCase { "Turned", 35.0f, 35.0f, true },
        AttachCase { "TruckTurnedBackAfter", 40.0f, 0.0f, false }, AttachCase { "Jackknifed", 100.0f, 0.0f, false }),
    [](const auto& info) { return std::string(info.param.name); });

// `settles` tells whether the drives are strong enough to bring the cab back upright by the end of
// the run.
struct DriveCase {
    const char* name;
    glm::vec3 spin; // rad/s given to the cab
    engine::JointDrive xDrive;
    engine::JointDrive yzDrive;
    bool settles;
};

class JointDriveTest : public ConfigurableJointTest, public ::testing::WithParamInterface<DriveCase> { };

TEST_P(JointDriveTest, DrivesSwayTheCabBackToRest)
{
    const DriveCase& c = GetParam();
    engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
    Rigidbody* chassis = Crate("Chassis", { 0, 0, 0 }, { 2, 1, 6 }, 8000.0f);
    chassis->SetKinematic(true);
    Rigidbody* cab = Crate("Head", { 0, 2, 2 }, { 2, 2, 2 }, 50.0f);
    // Drag would slow the sway by itself and could make a drive look stronger than it is.
    cab->SetAngularDrag(0.0f);
    // The pivot is 1 m below the cab's centre, at (0, 1, 2), so a sway moves the centre as well as
    // turning the cab.
    ConfigurableJoint* joint = Hitch(cab, chassis, { 0, -1, 0 });
    joint->angularXDrive = c.xDrive;
    joint->angularYZDrive = c.yzDrive;
    Step();
    cab->SetAngularVelocity(c.spin);
    // Matches the linear velocity to a turn about the pivot: a roll of 0.5 rad/s with an arm of
    // (0, 1, 0) gives (-0.5, 0, 0).
    cab->SetVelocity(glm::cross(c.spin, cab->worldCenterOfMass() - joint->AnchorWorld()));
    float swayed = 0.0f;
    for (int i = 0; i < 600; ++i) {
        // Kept awake: a slow sway would otherwise fall asleep part way back.
        cab->WakeUp();
        Step();
        swayed = std::max(swayed, glm::length(joint->CurrentAngles()));
    }
    // Guards the settling check: a cab that never left its rest angle would otherwise count as
    // settled.
    EXPECT_GT(swayed, 5.0f) << "it swayed";
    if (c.settles)
        EXPECT_LT(glm::length(joint->CurrentAngles()), 0.1f) << "and settled";
    else
        EXPECT_GT(glm::length(joint->CurrentAngles()), 5.0f) << "and did not come back";
}

// Just below the largest finite float, so the force cap stays a valid number yet never takes
// effect.
constexpr float kUnlimited = 3.402823e38f;
// Drive values are spring, damper, maximum force. Roll turns about z and so works the YZ drive,
// Pitch the X drive. In the last row the cap of 1 decides: the 50 kg cab has an inertia of about
// 83 kg·m² about the pivot and 10.4 J at 0.5 rad/s, so a torque of 1 N·m would need over 10 rad to
// stop it.
INSTANTIATE_TEST_SUITE_P(Drives, JointDriveTest,
    ::testing::Values(
        // name              spin         angular X drive               angular YZ drive               settles
        DriveCase { "Roll", { 0, 0, 0.5f }, { 120, 20, kUnlimited }, { 400, 100, kUnlimited }, true },
        DriveCase { "Pitch", { 0.5f, 0, 0 }, { 120, 200, kUnlimited }, { 1000, 100, kUnlimited }, true },
        DriveCase { "NoDrive", { 0, 0, 0.5f }, { 0, 0, kUnlimited }, { 0, 0, kUnlimited }, false },
        DriveCase { "TooWeakToPullBack", { 0, 0, 0.5f }, { 120, 0, 1 }, { 400, 0, 1 }, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigurableJointTest, MovingTheConnectedAnchorPullsTheBodyThere)
{
    engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
    Rigidbody* front = Crate("Front", { 0, 0, 0 }, { 1, 1, 1 }, 1000.0f);
    front->SetKinematic(true);
    Rigidbody* back = Crate("Back", { 0, 0, -5 }, { 1, 1, 4 }, 1000.0f);
    ConfigurableJoint* joint = Hitch(back, front, { 0, 0, 2 });
    EXPECT_TRUE(joint->autoConfigureConnectedAnchor());
    // Derived as soon as the body is connected, before any step: the anchor is at z = -5 + 2 = -3,
    // and the front body sits at the origin.
    EXPECT_NEAR(glm::distance(joint->connectedAnchor(), glm::vec3(0, 0, -3)), 0.0f, 1e-5f);
    // Steps first, so that the change below reaches a joint already in use.
    Step(10);
    joint->SetConnectedAnchor({ 0, 0, -4 });
    EXPECT_FALSE(joint->autoConfigureConnectedAnchor());
    Step(150);
    // The front body is kinematic, so the back one has to close the 1 m gap. Its anchor is 2 m
    // ahead of its centre, which puts the centre at -4 - 2 = -6.
    EXPECT_NEAR(back->transform().position().z, -6.0f, 0.01f);
    EXPECT_LT(Separation(*joint), 0.002f);
}

TEST_F(ConfigurableJointTest, AJointWhoseBodyGoesHoldsNothing)
{
    ConfigurableJoint* joint = FifthWheel();
    Step(5);
    ASSERT_TRUE(joint->IsAttached());
    engine::Scene::Destroy(&truck->gameObject());
    // Ends the frame so the destruction is carried out before the next steps; `truck` must not be
    // used after this.
    EndFrame();
    Step(5);
    EXPECT_FALSE(joint->IsAttached());
    // The trailer had been held at z = -5. Moving half a metre away shows that the joint did not
    // fall back to holding it to the world.
    trailer->SetVelocity({ 0, 0, -3 });
    Step(10);
    EXPECT_LT(trailer->transform().position().z, -5.5f) << "free to go";

    // A joint on an object without a body says so once.
    engine::LogCapture capture;
    Object("Loose", { 0, 10, 0 })->Add<ConfigurableJoint>();
    Step(3);
    // Three steps and one line: the complaint must not be repeated on every step.
    EXPECT_EQ(capture.Count("physics: ConfigurableJoint on 'Loose' has no Rigidbody on its object"), 1u);
}

TEST_F(ConfigurableJointTest, AWaitingKinematicTrailerIsPlacedFreelyThenCoupledAndPutToSleep)
{
    // The trailer waits kinematic with its joint on the world; it is placed by its transform.
    StaticBox("Ground", { 0, -0.5f, 0 }, { 100, 1, 100 });
    Rigidbody* tractor = Crate("Truck", { 0, 0.5f, 0 }, { 2, 1, 4 }, 8000.0f);
    Rigidbody* semi = Crate("Trailer", { 20, 3, 0 }, { 2, 1, 8 }, 20000.0f);
    semi->SetKinematic(true);
    auto* joint = semi->gameObject().Add<ConfigurableJoint>();
    // Half a metre ahead of the trailer's front face, which is 4 m from its centre, so the coupled
    // bodies keep a gap between them.
    joint->anchor = { 0, 0, 4.5f };
    joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Locked;
    joint->angularXMotion = joint->angularZMotion = JointMotion::Locked;
    Step(10);
    const glm::vec3 spot(0, 0.5f, -6.5f);
    semi->transform().SetPosition(spot);
    Step(10);
    // An exact comparison is meant: neither the locked joint nor the simulation may nudge a
    // kinematic body.
    EXPECT_EQ(semi->transform().position(), spot) << "a kinematic body goes where it is put";
    EXPECT_FALSE(std::isnan(tractor->transform().position().x));

    // Coupling: connect, make it dynamic, put both to sleep with no velocity.
    joint->SetConnectedBody(tractor);
    // The tractor's rear face. The trailer's anchor is at z = -6.5 + 4.5 = -2 and at the same
    // height, so the coupling starts with no gap to close.
    joint->SetConnectedAnchor({ 0, 0, -2 });
    semi->SetKinematic(false);
    for (Rigidbody* body : { tractor, semi }) {
        body->Sleep();
        body->SetVelocity({ 0, 0, 0 });
        body->SetAngularVelocity({ 0, 0, 0 });
    }
    Step(100);
    EXPECT_TRUE(joint->IsAttached());
    EXPECT_LT(Separation(*joint), 0.002f);
    EXPECT_LT(glm::distance(semi->transform().position(), spot), 0.01f) << "it stays where it was coupled";
    // Pulled harder than the ground holds the two (0.6 × 28 t × g), the rig moves off.
    for (int i = 0; i < 50; ++i) {
        // Friction can hold about 0.6 × 28000 × 9.81 ≈ 165 kN, so 300 kN leaves some 135 kN to
        // accelerate the rig.
        tractor->AddForce({ 0, 0, 300000.0f });
        Step();
    }
    EXPECT_GT(semi->transform().position().z, spot.z + 1.0f) << "the trailer follows the truck";
    EXPECT_LT(Separation(*joint), 0.005f);
}

TEST_F(ConfigurableJointTest, FieldsLoadFromASceneDocument)
{
    engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
    // The motions are stored as numbers: 0 is locked, 1 limited and 2 free. The path "../.."
    // climbs from Head past Chassis, which has no body, to Truck. The second drive leaves out its
    // maximum force, so that field keeps its default.
    Build(R"([
      {"name": "Truck", "components": [{"type": "Rigidbody", "mass": 8000}, {"type": "BoxCollider", "size": [2, 1, 6]}],
       "children": [{"name": "Chassis", "children": [
         {"name": "Head", "position": [0, 2, 2], "components": [
           {"type": "Rigidbody", "mass": 500}, {"type": "BoxCollider", "size": [2, 2, 2]},
           {"type": "ConfigurableJoint", "connectedBody": "../..", "anchor": [0, -1, 0],
            "xMotion": 0, "yMotion": 0, "zMotion": 0, "angularXMotion": 1, "lowAngularXLimit": -5,
            "highAngularXLimit": 5, "angularYMotion": 0, "angularZMotion": 2,
            "angularXDrive": {"positionSpring": 120, "positionDamper": 200, "maximumForce": 3.402823e38},
            "angularYZDrive": {"positionSpring": 1000, "positionDamper": 100}}]}]}]}
    ])");
    auto* joint = scene->Find("Truck/Chassis/Head")->Get<ConfigurableJoint>();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->connectedBody(), scene->Find("Truck")->Get<Rigidbody>());
    EXPECT_EQ(joint->xMotion, JointMotion::Locked);
    EXPECT_EQ(joint->angularXMotion, JointMotion::Limited);
    EXPECT_EQ(joint->angularZMotion, JointMotion::Free);
    EXPECT_FLOAT_EQ(joint->highAngularXLimit, 5.0f);
    EXPECT_FLOAT_EQ(joint->angularXDrive.positionDamper, 200.0f);
    EXPECT_FLOAT_EQ(joint->angularYZDrive.positionSpring, 1000.0f);
    Step(50);
    EXPECT_TRUE(joint->IsAttached());
    EXPECT_LT(Separation(*joint), 0.001f);

    // A copy of the truck gets a cab joint to the copy's own body, held from its first step.
    engine::GameObject* copy = scene->Clone(*scene->Find("Truck"));
    copy->transform().SetPosition({ 20, 0, 0 });
    auto* copiedJoint = copy->Find("Chassis/Head")->Get<ConfigurableJoint>();
    // The reference has to be resolved within the copy; pointing at the original truck would tie
    // the two rigs together across 20 m.
    EXPECT_EQ(copiedJoint->connectedBody(), copy->Get<Rigidbody>());
    Step(5);
    EXPECT_TRUE(copiedJoint->IsAttached());
    EXPECT_LT(Separation(*copiedJoint), 0.001f);

    // The cab rides along when the truck is thrown.
    auto* truckBody = scene->Find("Truck")->Get<Rigidbody>();
    truckBody->SetVelocity({ 0, 0, 10 });
    Step(50);
    // The cab starts at rest and takes a share of the momentum: 8000 × 10 / 8500 ≈ 9.4 m/s for the
    // pair, so the truck covers less than its initial 10 m/s would suggest.
    EXPECT_GT(scene->Find("Truck")->transform().position().z, 9.0f);
    EXPECT_LT(Separation(*joint), 0.001f);
}

} // namespace
