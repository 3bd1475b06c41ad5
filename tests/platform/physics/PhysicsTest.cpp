/*
 * Tests the scene queries (rays, swept balls and sphere overlaps) and the matrix of layers that
 * ignore each other. The query tests share one row of colliders built by the fixture's
 * constructor, so their expected distances follow from the positions and sizes given there. Layer
 * masks and the trigger setting pick out which collider in the row should answer. Apart from the
 * tests of empty arguments, moved transforms and passed bodies, queries run from parameter tables,
 * and the ray and ball tests use the same row type.
 */
#include "platform/physics/Physics.h"

#include <algorithm>

#include <gmock/gmock.h>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsFixture.h"

using engine::Physics;
using engine::TriggerQuery;

namespace {

// Sets one bit per layer, so { 10, 11 } gives 0x400 | 0x800 = 0xC00 and an empty list gives 0, a
// mask that matches nothing. Layers must be 0 to 31, as a wider shift is undefined.
uint32_t LayerBits(std::initializer_list<int> layers)
{
    uint32_t bits = 0;
    for (int layer : layers)
        bits |= 1u << layer;
    return bits;
}

/// Along +x from the origin: a trigger, boxes on layers 8, 9 and 2 ("Ignore Raycast"), then a
/// body whose two children sit on layers 10 and 11. Off to the side, a box turned 45°.
class PhysicsTest : public physics_test::PhysicsFixture {
protected:
    // Moving or resizing anything here changes the tables below. Near faces along x are at
    // position minus half the size: Zone 3 - 0.5 = 2.5, Near 4.5, Mid 9.5, Far 14.5. The crate's
    // children use the collider's default size of 1 m, so Back spans 19 to 20 and Front 20.5 to
    // 21.5, with a gap between them.
    PhysicsTest()
    {
        engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
        TriggerBox("Zone", { 3, 0, 0 }, { 1, 4, 4 });
        StaticBox("Near", { 5, 0, 0 }, { 1, 1, 1 })->gameObject().SetLayer(8);
        StaticBox("Mid", { 10, 0, 0 }, { 1, 1, 1 })->gameObject().SetLayer(9);
        StaticBox("Far", { 15, 0, 0 }, { 1, 1, 1 })->gameObject().SetLayer(2);
        engine::GameObject* crate = Object("Crate", { 20, 0, 0 });
        crateBody = crate->Add<engine::Rigidbody>();
        // Kinematic, so forces and contacts don't move it from the place the distances are worked
        // out from.
        crateBody->SetKinematic(true);
        // The position is in world space even with a parent: Back ends up at 19.5, not at 20 +
        // 19.5.
        engine::GameObject* back = Object("Back", { 19.5f, 0, 0 }, crate);
        back->Add<engine::BoxCollider>();
        back->SetLayer(10);
        engine::GameObject* front = Object("Front", { 21, 0, 0 }, crate);
        front->Add<engine::BoxCollider>();
        front->SetLayer(11);
        // Turned about y, its corners reach 1.414 from the centre along x and z, while its faces
        // stay 1 m away along the diagonals. The overlap cases use the space between the shape and
        // its upright bounding box.
        engine::BoxCollider* diamond = StaticBox("Diamond", { 0, 0, 10 }, { 2, 2, 2 });
        diamond->transform().SetRotation(engine::Math::Euler(0, 45, 0));
    }

    engine::Rigidbody* crateBody = nullptr;
};

// One row for either query. The distance is the one a ray travels; the ball test subtracts its
// radius. The name becomes part of the test's name, so it must be unique within its table and made
// of letters, digits or underscores.
struct RayCase {
    const char* name;
    uint32_t mask;
    TriggerQuery triggers;
    float maxDistance;
    const char* hit; // "" for none
    float distance;
};

class PhysicsRayTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> { };

TEST_P(PhysicsRayTest, RaycastFindsTheNearestColliderTheMaskAllows)
{
    const RayCase& c = GetParam();
    // The direction has length 2 on purpose: distances must come back in metres, so Zone is
    // expected at 2.5 and not at 1.25 lengths of the direction.
    auto hit = Physics::Raycast({ 0, 0, 0 }, { 2, 0, 0 }, c.maxDistance, c.mask, c.triggers);
    if (std::string(c.hit).empty()) {
        // The message is evaluated only when the expectation fails, which is when there is a hit
        // to read the name from.
        EXPECT_FALSE(hit.has_value()) << hit->collider->gameObject().Name();
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject().Name(), c.hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(glm::distance(hit->point, glm::vec3(c.distance, 0, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(hit->normal, glm::vec3(-1, 0, 0)), 0.0f, 1e-3f);
    // A hit on a child's collider must report the body on its parent, while the boxes without a
    // body report null.
    bool onCrate = hit->collider->gameObject().Parent() && hit->collider->gameObject().Parent()->Name() == "Crate";
    EXPECT_EQ(hit->body, onCrate ? crateBody : nullptr);
}

constexpr float kFar = 1000.0f;
// Each mask leaves out the nearer colliders that would otherwise win; OtherChildOfTheSameBody
// shows that layers are matched per collider and not per body. NothingInReach stops at 4, before
// Near's face at 4.5.
INSTANTIATE_TEST_SUITE_P(Masks, PhysicsRayTest,
    ::testing::Values(
        // name             mask                              triggers               reach  hit      distance
        RayCase { "Defaults", Physics::kDefaultRaycastLayers, TriggerQuery::Collide, kFar, "Zone", 2.5f },
        RayCase { "NoTriggers", Physics::kDefaultRaycastLayers, TriggerQuery::Ignore, kFar, "Near", 4.5f },
        RayCase { "OneLayer", LayerBits({ 9 }), TriggerQuery::Ignore, kFar, "Mid", 9.5f },
        RayCase { "IgnoreRaycastOnRequest", LayerBits({ 2 }), TriggerQuery::Ignore, kFar, "Far", 14.5f },
        RayCase { "BodyChild", LayerBits({ 10, 11 }), TriggerQuery::Ignore, kFar, "Back", 19.0f },
        RayCase { "OtherChildOfTheSameBody", LayerBits({ 11 }), TriggerQuery::Ignore, kFar, "Front", 20.5f },
        RayCase { "NothingInReach", Physics::kDefaultRaycastLayers, TriggerQuery::Ignore, 4.0f, "", 0 },
        RayCase { "EmptyMask", 0, TriggerQuery::Collide, kFar, "", 0 }),
    [](const auto& info) { return std::string(info.param.name); });

class PhysicsSphereCastTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> { };

// The same line swept with a ball of radius 0.25 (it clears the Crate's children sideways no
// differently than a ray does): it stops 0.25 m short of where the ray hits.
TEST_P(PhysicsSphereCastTest, SphereCastStopsTheBallAtTheNearestColliderTheMaskAllows)
{
    const RayCase& c = GetParam();
    auto hit = Physics::SphereCast({ 0, 0, 0 }, 0.25f, { 2, 0, 0 }, c.maxDistance, c.mask, c.triggers);
    if (std::string(c.hit).empty()) {
        EXPECT_FALSE(hit.has_value()) << hit->collider->gameObject().Name();
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject().Name(), c.hit);
    // The distance is how far the ball's centre travels, but the point is still on the surface:
    // for Near the centre stops at 4.5 - 0.25 = 4.25 and the contact is at 4.5. The tolerance is
    // wider than the ray test's, 0.02 against 0.001.
    EXPECT_NEAR(hit->distance, c.distance - 0.25f, 0.02f);
    EXPECT_NEAR(glm::distance(hit->point, glm::vec3(c.distance, 0, 0)), 0.0f, 0.02f);
    EXPECT_NEAR(glm::distance(hit->normal, glm::vec3(-1, 0, 0)), 0.0f, 0.02f);
    bool onCrate = hit->collider->gameObject().Parent() && hit->collider->gameObject().Parent()->Name() == "Crate";
    EXPECT_EQ(hit->body, onCrate ? crateBody : nullptr);
}

// NothingInReach still holds for the ball, which would need 4.25 m to touch Near and gets 4.
INSTANTIATE_TEST_SUITE_P(Masks, PhysicsSphereCastTest,
    ::testing::Values(
        // name             mask                              triggers               reach  hit      distance
        RayCase { "Defaults", Physics::kDefaultRaycastLayers, TriggerQuery::Collide, kFar, "Zone", 2.5f },
        RayCase { "NoTriggers", Physics::kDefaultRaycastLayers, TriggerQuery::Ignore, kFar, "Near", 4.5f },
        RayCase { "OneLayer", LayerBits({ 9 }), TriggerQuery::Ignore, kFar, "Mid", 9.5f },
        RayCase { "BodyChild", LayerBits({ 10, 11 }), TriggerQuery::Ignore, kFar, "Back", 19.0f },
        RayCase { "OtherChildOfTheSameBody", LayerBits({ 11 }), TriggerQuery::Ignore, kFar, "Front", 20.5f },
        RayCase { "NothingInReach", Physics::kDefaultRaycastLayers, TriggerQuery::Ignore, 4.0f, "", 0 },
        RayCase { "EmptyMask", 0, TriggerQuery::Collide, kFar, "", 0 }),
    [](const auto& info) { return std::string(info.param.name); });

// One argument is empty in each call while the other two are usable.
TEST_F(PhysicsTest, ASphereCastWithoutDirectionReachOrRadiusMeetsNothing)
{
    EXPECT_FALSE(Physics::SphereCast({ 0, 0, 0 }, 0.5f, { 0, 0, 0 }, kFar).has_value());
    EXPECT_FALSE(Physics::SphereCast({ 0, 0, 0 }, 0.5f, { 1, 0, 0 }, 0.0f).has_value());
    EXPECT_FALSE(Physics::SphereCast({ 0, 0, 0 }, 0.0f, { 1, 0, 0 }, kFar).has_value());
}

TEST_F(PhysicsTest, ARayWithoutDirectionOrReachMeetsNothing)
{
    EXPECT_FALSE(Physics::Raycast({ 0, 0, 0 }, { 0, 0, 0 }, kFar).has_value());
    EXPECT_FALSE(Physics::Raycast({ 0, 0, 0 }, { 1, 0, 0 }, 0.0f).has_value());
    EXPECT_FALSE(Physics::Raycast({ 0, 0, 0 }, { 1, 0, 0 }, -1.0f).has_value());
    // Zone stands in this ray's way, so the misses above come from their arguments and not from an
    // empty line.
    EXPECT_TRUE(Physics::Raycast({ 0, 0, 0 }, { 1, 0, 0 }).has_value()) << "no reach given: unlimited";
}

struct OverlapCase {
    const char* name;
    glm::vec3 center;
    float radius;
    uint32_t mask;
    TriggerQuery triggers;
    std::vector<std::string> found;
};

class PhysicsOverlapTest : public PhysicsTest, public ::testing::WithParamInterface<OverlapCase> { };

TEST_P(PhysicsOverlapTest, OverlapSphereFindsTheShapesThatReallyOverlap)
{
    const OverlapCase& c = GetParam();
    std::vector<std::string> names;
    for (engine::Collider* collider : Physics::OverlapSphere(c.center, c.radius, c.mask, c.triggers))
        names.push_back(collider->gameObject().Name());
    // Compared without regard to order, but a collider reported twice would fail.
    EXPECT_THAT(names, testing::UnorderedElementsAreArray(c.found));
}

INSTANTIATE_TEST_SUITE_P(Spheres, PhysicsOverlapTest,
    ::testing::Values(
        // name            centre           radius  mask                  triggers               found
        OverlapCase { "Inside", { 5, 0, 0 }, 0.1f, Physics::kAllLayers, TriggerQuery::Collide, { "Near" } },
        OverlapCase { "TwoAtOnce", { 4, 0, 0 }, 0.6f, Physics::kAllLayers, TriggerQuery::Collide, { "Zone", "Near" } },
        OverlapCase { "NoTriggers", { 4, 0, 0 }, 0.6f, Physics::kAllLayers, TriggerQuery::Ignore, { "Near" } },
        OverlapCase { "MaskedOut", { 4, 0, 0 }, 0.6f, LayerBits({ 9 }), TriggerQuery::Collide, {} },
        OverlapCase { "InTheBoxNotTheShape", { 1.1f, 0, 11.1f }, 0.3f, Physics::kAllLayers, TriggerQuery::Collide, {} },
        OverlapCase { "TouchingTheTurnedShape", { 0.9f, 0, 10.9f }, 0.3f, Physics::kAllLayers, TriggerQuery::Collide,
            { "Diamond" } },
        OverlapCase {
            "BodyChildren", { 20.25f, 0, 0 }, 0.5f, Physics::kAllLayers, TriggerQuery::Collide, { "Back", "Front" } },
        OverlapCase {
            "OneChildByLayer", { 20.25f, 0, 0 }, 0.5f, LayerBits({ 11 }), TriggerQuery::Collide, { "Front" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, QueriesSeeTransformsMovedSinceTheLastStep)
{
    // No Step follows the move, so both queries must pick up the new transform themselves: the ray
    // no longer meets Near, and the overlap finds it at its new place.
    scene->Find("Near")->transform().SetPosition({ 5, 0, 50 });
    auto hit = Physics::Raycast({ 0, 0, 0 }, { 1, 0, 0 }, kFar, LayerBits({ 8, 9 }), TriggerQuery::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject().Name(), "Mid");
    EXPECT_THAT(Physics::OverlapSphere({ 5, 0, 50 }, 0.1f), testing::SizeIs(1));
}

// A wheel's ray starts inside its own vehicle: it passes the bodies it is told to, and only them.
TEST_F(PhysicsTest, ARayPassesTheBodiesItIsToldToPass)
{
    // In the gap between Back, which ends at 20, and Front, which starts at 20.5, so the ray
    // begins outside both shapes but meets Front after 0.25 m.
    const glm::vec3 insideTheCrate { 20.25f, 0, 0 };
    const uint32_t crateAndBeyond = LayerBits({ 10, 11, 12 });
    engine::BoxCollider* wall = StaticBox("Wall", { 25, 0, 0 }, { 1, 1, 1 });
    wall->gameObject().SetLayer(12);

    auto met = Physics::RaycastPast({}, insideTheCrate, { 1, 0, 0 }, kFar, crateAndBeyond, TriggerQuery::Ignore);
    ASSERT_TRUE(met.has_value());
    EXPECT_EQ(met->body, crateBody) << "nothing passed: the crate's own child is met";

    // Passing goes by body, so Front is skipped although its layer is in the mask. An unused place
    // in the pair is null.
    auto past = Physics::RaycastPast(
        { crateBody, nullptr }, insideTheCrate, { 1, 0, 0 }, kFar, crateAndBeyond, TriggerQuery::Ignore);
    ASSERT_TRUE(past.has_value());
    EXPECT_EQ(past->collider->gameObject().Name(), "Wall");
    EXPECT_NEAR(past->distance, 25.0f - 0.5f - insideTheCrate.x, 1e-3f);

    // Going back along -x from beyond the crate, the ray must pass both children. The mask leaves
    // out Far, so Mid is next.
    auto back = Physics::RaycastPast(
        { nullptr, crateBody }, { 23, 0, 0 }, { -1, 0, 0 }, kFar, LayerBits({ 9, 10, 11 }), TriggerQuery::Ignore);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->collider->gameObject().Name(), "Mid") << "either place in the pair passes";
}

TEST_F(PhysicsTest, TheLayerMatrixIsSymmetricAndResets)
{
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 16));
    Physics::IgnoreLayerCollision(8, 16);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 16));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(16, 8));
    // Ignoring 8 against 16 says nothing about 8 against itself; the diagonal is set separately
    // below.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    Physics::IgnoreLayerCollision(16, 16);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(16, 16));
    Physics::IgnoreLayerCollision(99, 8);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(99, 8)) << "layers outside 0..31 are left alone";
    Physics::ResetLayerCollisions();
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 16));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(16, 16));
}

} // namespace
