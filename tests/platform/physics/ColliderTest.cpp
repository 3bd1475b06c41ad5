/*
 * Checks where colliders are in the world, which body they belong to, and how changes to them
 * reach the simulation. The fixture's helpers build a small scene, Step advances it, and the tests
 * then read positions, bounds or ray hits. Two of the tests run once per row of a table: one
 * compares bounds for different shapes and transforms, the other alters a table while a ball rests
 * on it. Bounds and the attached body are read without a step in between, while the effect on
 * other bodies shows only after stepping.
 */
#include "platform/physics/Collider.h"

#include <gmock/gmock.h>

#include "platform/core/Math.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsFixture.h"

using engine::Collider;
using engine::Rigidbody;

namespace {

class ColliderTest : public physics_test::PhysicsFixture { };

enum class Shape { Box, Sphere, Capsule, Mesh };

// The rows fill these fields by position, so the order here has to match the table. The mesh row's
// size is not used, since its triangle is fixed in the test.
struct BoundsCase {
    const char* name;
    Shape shape;
    glm::vec3 size; // box size; x radius and y height for spheres and capsules
    int direction; // capsule axis
    glm::vec3 center;
    glm::vec3 position;
    glm::vec3 euler; // degrees
    glm::vec3 scale;
    glm::vec3 expectedCenter;
    // Half sizes: a box of 2, 4, 6 has extents of 1, 2, 3.
    glm::vec3 expectedExtents;
};

class ColliderBoundsTest : public ColliderTest, public ::testing::WithParamInterface<BoundsCase> { };

TEST_P(ColliderBoundsTest, BoundsEncloseTheShapeInTheWorld)
{
    const BoundsCase& c = GetParam();
    engine::GameObject* object = Object(c.name, c.position);
    object->transform().SetRotation(engine::Math::Euler(c.euler));
    object->transform().SetLocalScale(c.scale);
    // Each case stores its shape here as the base type, so the centre and the checks after the
    // switch are the same for all four.
    Collider* collider = nullptr;
    switch (c.shape) {
    case Shape::Box: {
        auto* box = object->Add<engine::BoxCollider>();
        box->size = c.size;
        collider = box;
        break;
    }
    case Shape::Sphere: {
        auto* sphere = object->Add<engine::SphereCollider>();
        sphere->radius = c.size.x;
        collider = sphere;
        break;
    }
    case Shape::Capsule: {
        auto* capsule = object->Add<engine::CapsuleCollider>();
        capsule->radius = c.size.x;
        capsule->height = c.size.y;
        capsule->direction = c.direction;
        collider = capsule;
        break;
    }
    case Shape::Mesh: {
        auto* mesh = object->Add<engine::MeshCollider>();
        // A flat triangle 4 wide and 2 deep, so its extents are 2, 0, 1. Its middle is at 2, 0, 1,
        // and the object's position of 1, 1, 1 moves that to 3, 1, 2.
        ASSERT_TRUE(mesh->SetMesh({ { 0, 0, 0 }, { 4, 0, 0 }, { 0, 0, 2 } }, { 0, 1, 2 }));
        collider = mesh;
        break;
    }
    }
    // The centre is in the object's own space, so scale applies to it too: an offset of 1 with a y
    // scale of 3 ends up 3 units high.
    collider->center = c.center;
    engine::Bounds bounds = collider->bounds();
    EXPECT_NEAR(glm::distance(bounds.center, c.expectedCenter), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(bounds.extents, c.expectedExtents), 0.0f, 1e-4f);
    EXPECT_TRUE(bounds.Contains(c.expectedCenter));

    object->SetActive(false);
    EXPECT_EQ(collider->bounds().extents, glm::vec3(0.0f)) << "an inactive collider has empty bounds";
    // The empty bounds lie at the object's position, without the collider's own centre offset.
    EXPECT_EQ(collider->bounds().center, object->transform().position());
}

// A box 2 units wide, turned 45 degrees, reaches cos 45 + sin 45 = sqrt(2) from its centre.
const float kHalfDiagonal = std::sqrt(2.0f);
// The stretched sphere stays round and takes the largest scale: 0.5 * 2 = 1 on all axes. A
// capsule's height includes its round ends, so 4 gives an extent of 2 along its axis. The names
// become part of the test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Shapes, ColliderBoundsTest,
    ::testing::Values(
        // name           shape          size          dir  center        position     euler        scale
        //                expected centre   expected extents
        BoundsCase { "Box", Shape::Box, { 2, 4, 6 }, 1, { 0, 0, 0 }, { 1, 2, 3 }, { 0, 0, 0 }, { 1, 1, 1 }, { 1, 2, 3 },
            { 1, 2, 3 } },
        BoundsCase { "TurnedBox", Shape::Box, { 2, 2, 2 }, 1, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 45, 0 }, { 1, 1, 1 },
            { 0, 0, 0 }, { kHalfDiagonal, 1, kHalfDiagonal } },
        BoundsCase { "ScaledOffsetBox", Shape::Box, { 1, 1, 1 }, 1, { 0, 1, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 2, 3, 4 },
            { 0, 3, 0 }, { 1, 1.5f, 2 } },
        BoundsCase { "StretchedSphere", Shape::Sphere, { 0.5f, 0, 0 }, 1, { 0, 0, 0 }, { 0, 5, 0 }, { 0, 0, 0 },
            { 2, 1, 1 }, { 0, 5, 0 }, { 1, 1, 1 } },
        BoundsCase { "CapsuleAlongX", Shape::Capsule, { 0.5f, 4, 0 }, 0, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 },
            { 1, 1, 1 }, { 0, 0, 0 }, { 2, 0.5f, 0.5f } },
        BoundsCase { "UprightCapsuleRolledOver", Shape::Capsule, { 0.5f, 4, 0 }, 1, { 0, 0, 0 }, { 0, 0, 0 },
            { 0, 0, 90 }, { 1, 1, 1 }, { 0, 0, 0 }, { 2, 0.5f, 0.5f } },
        BoundsCase { "Mesh", Shape::Mesh, { 0, 0, 0 }, 1, { 0, 0, 0 }, { 1, 1, 1 }, { 0, 0, 0 }, { 1, 1, 1 },
            { 3, 1, 2 }, { 2, 0, 1 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColliderTest, AColliderMovesWithTheNearestBodyAboveIt)
{
    engine::BoxCollider* loose = StaticBox("Loose", { 0, 10, 0 }, { 1, 1, 1 });
    EXPECT_EQ(loose->attachedRigidbody(), nullptr);

    engine::GameObject* truck = Object("Truck", { 0, 0, 0 });
    auto* truckBody = truck->Add<Rigidbody>();
    // The chassis has no body of its own, so the search from the bed passes it and ends at the
    // truck. The cabin finds the head's body first.
    engine::GameObject* chassis = Object("Chassis", { 0, 0, 0 }, truck);
    auto* bed = Object("Bed", { 0, 0, 0 }, chassis)->Add<engine::BoxCollider>();
    engine::GameObject* head = Object("Head", { 0, 2, 2 }, chassis);
    auto* headBody = head->Add<Rigidbody>();
    auto* cabin = Object("Cabin", { 0, 2, 2 }, head)->Add<engine::BoxCollider>();
    EXPECT_EQ(bed->attachedRigidbody(), truckBody);
    EXPECT_EQ(cabin->attachedRigidbody(), headBody);

    // A disabled body is skipped and the search goes on upwards.
    headBody->SetEnabled(false);
    EXPECT_EQ(cabin->attachedRigidbody(), truckBody) << "without its own body the cabin is part of the truck";
    headBody->SetEnabled(true);

    // Moved under the truck, the loose box becomes part of the truck's shape.
    loose->transform().SetParent(&truck->transform());
    EXPECT_EQ(loose->attachedRigidbody(), truckBody);
    // Without gravity the truck does not fall, so the velocity set below is its only motion.
    engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
    // The loose box at height 10 is the first thing below the ray's start. The hit names the
    // collider that was struck and, separately, the body it belongs to.
    auto hit = engine::Physics::Raycast({ 0, 20, 0 }, { 0, -1, 0 });
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, loose);
    EXPECT_EQ(hit->body, truckBody);
    truckBody->SetVelocity({ 1, 0, 0 });
    // Fifty steps of 0.02 s make one second, so at 1 unit a second the truck, and the box with it,
    // moves 1 unit.
    Step(50);
    EXPECT_NEAR(loose->transform().position().x, 1.0f, 1e-3f);
}

enum class Change { Grow, BecomeTrigger, Disable, Shrink };

struct ChangeCase {
    const char* name;
    Change change;
    // Below -1 it only selects the other check; -2 is not a height the ball is expected to reach.
    float restHeight; // of the ball afterwards; below -1 means it fell through
};

class ColliderChangeTest : public ColliderTest, public ::testing::WithParamInterface<ChangeCase> { };

TEST_P(ColliderChangeTest, ChangedFieldsCountFromTheNextStep)
{
    // Its top is at -10, so a ball of radius 0.5 that falls through the table stops near -9.5,
    // below the -9 tested for.
    StaticBox("Ground", { 0, -10.5f, 0 }, { 40, 1, 40 });
    engine::BoxCollider* table = StaticBox("Table", { 0, -0.5f, 0 }, { 4, 1, 4 });
    Rigidbody* ball = Ball("Ball", { 0, 1, 0 });
    Step(100);
    ASSERT_NEAR(ball->transform().position().y, 0.5f, 0.01f);
    switch (GetParam().change) {
    case Change::Grow:
        // The box grows around its centre at -0.5: a height of 3 puts the top at 1 and the ball at
        // 1.5. With the height of 0.2 below, the top drops to -0.4 and the ball to 0.1.
        table->size = { 4, 3, 4 };
        break;
    case Change::Shrink:
        table->size = { 4, 0.2f, 4 };
        break;
    case Change::BecomeTrigger:
        table->isTrigger = true;
        break;
    case Change::Disable:
        table->SetEnabled(false);
        break;
    }
    // The ball may have gone to sleep while resting, and a sleeping body could stay in the air
    // after its support has changed.
    ball->WakeUp();
    Step(150);
    if (GetParam().restHeight < -1.0f)
        EXPECT_LT(ball->transform().position().y, -9.0f) << "it fell through to the ground";
    else
        EXPECT_NEAR(ball->transform().position().y, GetParam().restHeight, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Changes, ColliderChangeTest,
    ::testing::Values(
        // name             change                 rest height
        ChangeCase { "Grow", Change::Grow, 1.5f }, ChangeCase { "Shrink", Change::Shrink, 0.1f },
        ChangeCase { "BecomeTrigger", Change::BecomeTrigger, -2.0f }, ChangeCase { "Disable", Change::Disable, -2.0f }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColliderTest, AStaticColliderMovesWithItsParent)
{
    engine::GameObject* lift = Object("Lift", { 0, 0, 0 });
    // The floor has no body above it, so only its parent's transform moves it. Its top starts at
    // 0, right under the ball.
    Object("Floor", { 0, -0.5f, 0 }, lift)->Add<engine::BoxCollider>()->size = { 4, 1, 4 };
    Rigidbody* ball = Ball("Ball", { 0, 0.5f, 0 });
    Step(20);
    for (int i = 1; i <= 100; ++i) {
        // Small moves with a step after each let the floor push the ball up; one jump of 2 units
        // would carry the floor, 1 unit thick, past it. The lift ends at 2, and the radius of 0.5
        // on top gives 2.5.
        lift->transform().SetPosition({ 0, 0.02f * static_cast<float>(i), 0 });
        Step();
    }
    // Lets the ball settle, as it may still be moving upwards when the lift stops.
    Step(50);
    EXPECT_NEAR(ball->transform().position().y, 2.5f, 0.02f) << "the floor came up under it";
}

} // namespace
