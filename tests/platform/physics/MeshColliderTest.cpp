/*
 * Gives a triangle mesh to a collider and checks, by dropping bodies and casting rays, that the
 * surface is where the vertices say. Meshes arrive two ways: through SetMesh, which refuses bad
 * data and keeps the previous mesh, and through a scene document, where a bad mesh is logged and
 * collides with nothing. Several tests query straight after a change, with no step between, so the
 * shape must be up to date by the time of the query. The last tests cover meshes below a
 * Rigidbody, which are left out of the body and reported once.
 */
#include "platform/physics/MeshCollider.h"

#include <cmath>
#include <limits>

#include <gmock/gmock.h>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsFixture.h"

using engine::MeshCollider;

namespace {

/// A 20 m square of two triangles at y = 0.
const std::vector<glm::vec3> kSquare { { -10, 0, -10 }, { 10, 0, -10 }, { 10, 0, 10 }, { -10, 0, 10 } };
// Both triangles share the diagonal from vertex 0 to vertex 2, where x equals z. The cross product
// of their edges points down, so bodies landing from above show that winding does not decide which
// side is solid.
const std::vector<int32_t> kSquareTriangles { 0, 1, 2, 0, 2, 3 };

class MeshColliderTest : public physics_test::PhysicsFixture { };

TEST_F(MeshColliderTest, BodiesRestOnTheMeshAndRaysHitItFromEitherSide)
{
    auto* road = Object("Road", { 0, 1, 0 })->Add<MeshCollider>();
    ASSERT_TRUE(road->SetMesh(kSquare, kSquareTriangles));
    engine::Rigidbody* ball = Ball("Ball", { 2, 4, 3 });
    engine::Rigidbody* crate = Crate("Crate", { -3, 4, -2 }, { 1, 1, 1 });
    Step(150);
    // The mesh is flat in its own space, so the object's height of 1 sets the surface. Ball and
    // crate both have their centre half a metre above what they rest on.
    EXPECT_NEAR(ball->transform().position().y, 1.5f, 0.01f);
    EXPECT_NEAR(crate->transform().position().y, 1.5f, 0.01f);

    // At x = z = 5 the ray runs exactly through the shared diagonal, so a seam between the two
    // triangles would show up as a miss.
    auto down = engine::Physics::Raycast({ 5, 10, 5 }, { 0, -1, 0 });
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->collider, road);
    EXPECT_NEAR(down->distance, 9.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(down->normal, glm::vec3(0, 1, 0)), 0.0f, 1e-3f);
    auto up = engine::Physics::Raycast({ 5, -10, 5 }, { 0, 1, 0 });
    ASSERT_TRUE(up.has_value());
    EXPECT_NEAR(glm::distance(up->normal, glm::vec3(0, -1, 0)), 0.0f, 1e-3f) << "the normal faces the ray";
}

TEST_F(MeshColliderTest, AMeshReplacedUnderItsBuiltShapeCollidesAsTheNewOne)
{
    // The built shape reads the collider's own triangles in place; a new mesh must not pull
    // them from under it, and the next query must see the new one.
    auto* road = Object("Road", { 0, 0, 0 })->Add<MeshCollider>();
    ASSERT_TRUE(road->SetMesh(kSquare, kSquareTriangles));
    // Gets the first shape built and in use, so that SetMesh below has to replace a live one.
    Step(1);
    ASSERT_TRUE(engine::Physics::Raycast({ 5, 10, 5 }, { 0, -1, 0 }).has_value());
    std::vector<glm::vec3> raised = kSquare;
    for (glm::vec3& vertex : raised)
        vertex.y = 2.0f;
    ASSERT_TRUE(road->SetMesh(raised, kSquareTriangles));
    auto down = engine::Physics::Raycast({ 5, 10, 5 }, { 0, -1, 0 });
    ASSERT_TRUE(down.has_value());
    // Measured before another step: 10 - 2 = 8, where the old mesh would give 10.
    EXPECT_NEAR(down->distance, 8.0f, 1e-3f);
    // Steps once more so the simulation itself, not just a query, runs on the replaced mesh.
    Step(1);
    EXPECT_EQ(road->vertices(), raised);
}

TEST_F(MeshColliderTest, AScaledMeshCollidesAtItsScale)
{
    auto* road = Object("Road", { 0, 0, 0 })->Add<MeshCollider>();
    road->transform().SetLocalScale({ 1, 3, 1 });
    std::vector<glm::vec3> raised = kSquare;
    for (glm::vec3& vertex : raised)
        vertex.y = 1.0f;
    ASSERT_TRUE(road->SetMesh(raised, kSquareTriangles));
    auto down = engine::Physics::Raycast({ 5, 10, 5 }, { 0, -1, 0 });
    ASSERT_TRUE(down.has_value());
    // The local height of 1 becomes 3 under the scale, so the ray travels 10 - 3 = 7. The stored
    // vertices must stay unscaled, or the scale would be applied twice on a rebuild.
    EXPECT_NEAR(down->distance, 7.0f, 1e-3f) << "the vertices are scaled, the collider's own are not";
    EXPECT_EQ(road->vertices(), raised);
}

// A mesh with one defect and the part of the error text that must name it.
struct BadMeshCase {
    const char* name;
    std::vector<glm::vec3> vertices;
    std::vector<int32_t> triangles;
    const char* complaint;
};

class MeshColliderBadTest : public MeshColliderTest, public ::testing::WithParamInterface<BadMeshCase> { };

TEST_P(MeshColliderBadTest, ABrokenMeshIsRefusedAndTheOldOneKept)
{
    const BadMeshCase& c = GetParam();
    // Check judges the data without a collider and returns the reason as its error; SetMesh below
    // must come to the same verdict.
    auto checked = MeshCollider::Check(c.vertices, c.triangles);
    ASSERT_FALSE(checked);
    EXPECT_THAT(checked.error(), testing::HasSubstr(c.complaint));

    auto* road = Object("Road", { 0, 0, 0 })->Add<MeshCollider>();
    // A good mesh goes in first, so that the refusal has something to preserve.
    ASSERT_TRUE(road->SetMesh(kSquare, kSquareTriangles));
    EXPECT_FALSE(road->SetMesh(c.vertices, c.triangles));
    EXPECT_EQ(road->triangles(), kSquareTriangles);
    EXPECT_TRUE(engine::Physics::Raycast({ 0, 5, 0 }, { 0, -1, 0 }).has_value()) << "the old mesh still collides";
}

const float kNotANumber = std::numeric_limits<float>::quiet_NaN();
// Three vertices allow the indices 0 to 2, so 3 is the first one past the end. The first row uses
// valid indices but has four of them, leaving one over after the first triangle.
INSTANTIATE_TEST_SUITE_P(Meshes, MeshColliderBadTest,
    ::testing::Values(
        // name                 vertices                             triangles       complaint
        BadMeshCase { "NotWholeTriangles", { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 0, 1 } }, { 0, 1, 2, 0 },
            "not a whole number of triangles" },
        BadMeshCase { "IndexPastTheEnd", { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 0, 1 } }, { 0, 1, 3 }, "index 3 is outside" },
        BadMeshCase { "NegativeIndex", { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 0, 1 } }, { 0, -1, 2 }, "index -1 is outside" },
        BadMeshCase {
            "NotANumber", { { 0, 0, 0 }, { kNotANumber, 0, 0 }, { 0, 0, 1 } }, { 0, 1, 2 }, "not a finite number" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshColliderTest, ABrokenMeshInADocumentIsReportedOnceAndCollidesWithNothing)
{
    // Set up before the scene is built, so that a complaint made while loading is counted too.
    engine::LogCapture capture;
    Build(R"([
      {"name": "Road", "components": [{"type": "MeshCollider",
        "vertices": [[-10, 0, -10], [10, 0, -10], [10, 0, 10], [-10, 0, 10]], "triangles": [0, 1, 2, 0, 2, 7]}]},
      {"name": "Ramp", "position": [50, 0, 0], "components": [{"type": "MeshCollider",
        "vertices": [[-10, 0, -10], [10, 0, -10], [10, 0, 10]], "triangles": [0, 1, 2]}]}
    ])");
    engine::Rigidbody* ball = Ball("Ball", { 0, 2, 0 });
    // Ramp is centred at x = 50, so this ball is over its local point (5, -5), inside the single
    // triangle, which covers the half where x is greater than z.
    engine::Rigidbody* other = Ball("Other", { 55, 2, -5 });
    Step(60);
    EXPECT_EQ(capture.Count("physics: MeshCollider on 'Road': triangle index 7 is outside the 4 vertices; it collides "
                            "with nothing"),
        1u);
    // The wider count shows that Ramp logged nothing and that 60 steps did not repeat the line
    // about Road.
    EXPECT_EQ(capture.Count("physics:"), 1u);
    EXPECT_LT(ball->transform().position().y, -1.0f) << "straight through";
    EXPECT_NEAR(other->transform().position().y, 0.5f, 0.01f) << "the good mesh next to it holds";
}

TEST_F(MeshColliderTest, AMeshUnderABodyIsLeftOutWithOneLine)
{
    engine::LogCapture capture;
    StaticBox("Ground", { 0, -0.5f, 0 }, { 20, 1, 20 });
    engine::GameObject* rig = Object("Rig", { 0, 3, 0 });
    rig->Add<engine::Rigidbody>();
    // SetMesh succeeds because the data itself is valid; it is the place under a Rigidbody that
    // rules the mesh out later.
    ASSERT_TRUE(Object("Hull", { 0, 3, 0 }, rig)->Add<MeshCollider>()->SetMesh(kSquare, kSquareTriangles));
    Step(100);
    EXPECT_EQ(capture.Count("physics: MeshCollider on 'Rig/Hull' is under the body of 'Rig'"), 1u);
    // With its only collider left out, the rig falls past the ground box, whose top is at y = 0.
    EXPECT_LT(rig->transform().position().y, -5.0f) << "the body has nothing to stand on";
}

TEST_F(MeshColliderTest, AMeshlessColliderUnderABodyLetsGoOfTheBodyWhenItGoes)
{
    // A scene unload removes the body first, then the collider that still pointed at it.
    std::vector<engine::GameObject*> top = Build(R"([{"name":"Body","components":[{"type":"Rigidbody"}],
        "children":[{"name":"C","components":[{"type":"MeshCollider"}]}]}])");
    ASSERT_EQ(top.size(), 1u);
    engine::GameObject* body = top.front();
    // Lets the collider, still without a mesh, be taken up as belonging to the body above it.
    Step(2);
    // Only the Rigidbody component goes; the object and its child stay, which leaves the collider
    // without the body it belonged to.
    engine::Scene::Destroy(body->Get<engine::Rigidbody>());
    EndFrame();

    // The collider left behind is static now: given a mesh, it is a floor on its own.
    engine::LogCapture capture;
    // The mesh arrives only now. If the collider still counted as part of the removed body, this
    // would log the complaint about being under a body and the ray would find nothing.
    ASSERT_TRUE(body->Find("C")->Get<MeshCollider>()->SetMesh(kSquare, kSquareTriangles));
    Step(2);
    EXPECT_EQ(capture.Count("physics:"), 0u) << "no body to be under";
    // Only a hit is asked for, not a distance, because the object may have fallen a little during
    // the first two steps.
    EXPECT_TRUE(engine::Physics::Raycast({ 0, 5, 0 }, { 0, -1, 0 }).has_value());
}

} // namespace
