/*
 * Checks the arithmetic between local and world placement in a parent chain, with +z as forward,
 * +x as right and +y as up. The tests set values on one side, local or world, and read the other,
 * including after a parent has moved. Turning, looking and sibling order are checked too. Vectors
 * are compared by distance, because rotations leave small rounding errors.
 */
#include "platform/scene/Transform.h"

#include "platform/core/Math.h"
#include "support/SceneTestBase.h"

using engine::GameObject;
using engine::Math;

namespace {

class TransformTest : public testing_support::SceneTestBase { };

// One distance covers all three axes, within 1e-4; the message prints the actual vector, since the
// distance alone would not show which axis is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what)
{
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST_F(TransformTest, WorldPlacementFollowsTheParentChain)
{
    GameObject* truck = scene->CreateObject("Truck");
    GameObject* cab = scene->CreateObject("Cab", truck);
    GameObject* mirror = scene->CreateObject("Mirror", cab);
    truck->transform().SetLocalPosition({ 100, 0, 50 });
    truck->transform().SetLocalEulerAngles({ 0, 90, 0 }); // facing +x
    truck->transform().SetLocalScale(glm::vec3(2.0f));
    cab->transform().SetLocalPosition({ 0, 1, 3 }); // 3 m ahead, 1 m up, before scaling
    mirror->transform().SetLocalPosition({ 1, 0, 0 }); // to the cab's right

    // Local (0, 1, 3) doubles to (0, 2, 6), the 90° yaw turns that into (6, 2, 0), and the truck's
    // position makes it (106, 2, 50).
    ExpectNear(cab->transform().position(), { 106, 2, 50 }, "cab");
    ExpectNear(mirror->transform().position(), { 106, 2, 48 }, "mirror: the truck's right is world -z");
    ExpectNear(mirror->transform().forward(), { 1, 0, 0 }, "mirror forward");
    ExpectNear(mirror->transform().lossyScale(), { 2, 2, 2 }, "scale");
    ExpectNear(truck->transform().InverseTransformPoint(mirror->transform().position()), { 1, 1, 3 }, "back to local");

    // Moving the root moves every cached descendant.
    truck->transform().SetPosition({ 0, 0, 0 });
    ExpectNear(mirror->transform().position(), { 6, 2, -2 }, "after the move");
}

TEST_F(TransformTest, WorldSettersSolveForLocalValues)
{
    GameObject* truck = scene->CreateObject("Truck");
    GameObject* trailer = scene->CreateObject("Trailer", truck);
    truck->transform().SetLocalPosition({ 5, 0, 0 });
    truck->transform().SetLocalEulerAngles({ 0, 180, 0 });
    trailer->transform().SetPositionAndRotation({ 5, 0, -10 }, Math::Euler(0, 90, 0));
    // The world offset (0, 0, -10) turned back by the truck's 180° is (0, 0, 10); the local yaw is
    // 90 - 180 = -90, read as 270.
    ExpectNear(trailer->transform().localPosition(), { 0, 0, 10 }, "local position");
    EXPECT_NEAR(Math::Yaw(trailer->transform().localRotation()), 270.0f, 1e-3f);
    EXPECT_NEAR(Math::Yaw(trailer->transform().rotation()), 90.0f, 1e-3f);
}

TEST_F(TransformTest, TurningAndLooking)
{
    GameObject* camera = scene->CreateObject("Camera");
    camera->transform().SetPosition({ 0, 10, 0 });
    camera->transform().LookAt({ 0, 0, 10 });
    ExpectNear(camera->transform().forward(), glm::normalize(glm::vec3(0, -1, 1)), "look at");
    // glm::quat takes w first, so this is the identity: the camera faces +z again before the turn.
    camera->transform().SetRotation(glm::quat(1, 0, 0, 0));
    camera->transform().Rotate({ 0, 90, 0 });
    ExpectNear(camera->transform().forward(), { 1, 0, 0 }, "rotate");
    // The camera is on the axis, so its position stays, but its forward turns from +x to -z, which
    // the Translate below relies on.
    camera->transform().RotateAround({ 0, 0, 0 }, { 0, 1, 0 }, 90);
    ExpectNear(camera->transform().position(), { 0, 10, 0 }, "rotate around an axis through itself");
    camera->transform().Translate({ 0, 0, 2 });
    ExpectNear(camera->transform().position(), { 0, 10, -2 }, "translate along its own forward (now -z)");
}

TEST_F(TransformTest, SiblingOrderCanBeChanged)
{
    GameObject* parent = scene->CreateObject("Pins");
    GameObject* a = scene->CreateObject("A", parent);
    GameObject* b = scene->CreateObject("B", parent);
    GameObject* c = scene->CreateObject("C", parent);
    // A, B, C becomes C, A, B here, and C, B, A once A goes last.
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(parent->Child(0), c);
    EXPECT_EQ(parent->Child(1), a);
    a->transform().SetAsLastSibling();
    EXPECT_EQ(parent->Child(2), a);
    EXPECT_EQ(b->transform().GetSiblingIndex(), 1u);
    EXPECT_EQ(parent->Child(3), nullptr);
}

} // namespace
