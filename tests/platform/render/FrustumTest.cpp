/*
 * Checks box culling against a simple 90 degree view, the direction of the frustum's planes, and
 * how bounding boxes behave under a transform. The frustum is built straight from a projection
 * matrix, so world space and view space coincide here. An empty box has to stay empty and
 * invisible throughout.
 */
#include "platform/render/Frustum.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using engine::BoundingBox;
using engine::Frustum;

// A camera at the origin looking along +z (left-handed), 90° vertical, square, 1..100 m.
Frustum Ahead() { return Frustum(glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 1.0f, 100.0f)); }

TEST(Frustum, KeepsBoxesThatTouchTheViewAndDropsTheOthers)
{
    struct Case {
        const char* what;
        glm::vec3 center;
        glm::vec3 size;
        bool visible;
    };
    // At 90 degrees the view is as wide to each side as it is deep, so the right edge is x = 10 at
    // z = 10. A unit box centred at 10.4 starts at 9.9 and still touches; one centred at z = 100.3
    // starts at 99.8, before the far plane.
    const Case cases[] = {
        // what                      centre              size          visible
        { "straight ahead", { 0, 0, 10 }, { 1, 1, 1 }, true },
        { "behind the camera", { 0, 0, -10 }, { 1, 1, 1 }, false },
        { "beyond the far plane", { 0, 0, 120 }, { 1, 1, 1 }, false },
        { "closer than near", { 0, 0, 0.2f }, { 0.2f, 0.2f, 0.2f }, false },
        { "far to the right", { 30, 0, 10 }, { 1, 1, 1 }, false },
        { "far to the left", { -30, 0, 10 }, { 1, 1, 1 }, false },
        { "above", { 0, 30, 10 }, { 1, 1, 1 }, false },
        { "below", { 0, -30, 10 }, { 1, 1, 1 }, false },
        { "straddling the right edge", { 10.4f, 0, 10 }, { 1, 1, 1 }, true },
        { "straddling the far plane", { 0, 0, 100.3f }, { 1, 1, 1 }, true },
        { "a road longer than the view", { 0, -2, 0 }, { 4, 0.1f, 1000 }, true },
    };
    Frustum frustum = Ahead();
    for (const Case& c : cases)
        EXPECT_EQ(frustum.Intersects(BoundingBox::FromCenterSize(c.center, c.size)), c.visible) << c.what;
}

TEST(Frustum, AnEmptyBoxIsNeverVisible) { EXPECT_FALSE(Ahead().Intersects(BoundingBox())); }

TEST(Frustum, PlanesFaceInwards)
{
    Frustum frustum = Ahead();
    EXPECT_TRUE(frustum.Contains({ 0, 0, 50 }));
    EXPECT_FALSE(frustum.Contains({ 0, 0, 150 }));
    // near plane is the fifth, facing +z
    EXPECT_GT(frustum.Plane(4).z, 0.99f);
    EXPECT_LT(frustum.Plane(5).z, -0.99f);
}

TEST(BoundingBox, TransformedBoxHoldsTheTransformedCorners)
{
    BoundingBox box({ -1, -2, -3 }, { 1, 2, 3 });
    // The right-hand factor applies first: the box turns about the origin and then moves, which is
    // why its centre ends at exactly x = 10.
    glm::mat4 matrix = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0))
        * glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0));
    BoundingBox moved = box.Transformed(matrix);
    // A quarter turn about y swaps the x and z extents.
    EXPECT_NEAR(moved.size().x, 6.0f, 1e-4f);
    EXPECT_NEAR(moved.size().z, 2.0f, 1e-4f);
    EXPECT_NEAR(moved.center().x, 10.0f, 1e-4f);
    // Without special care the corners of an empty box would turn into a real box somewhere near x
    // = 10.
    EXPECT_TRUE(BoundingBox().Transformed(matrix).Empty());
}

} // namespace
