/*
 * Checks the generated meshes in three ways: general rules run over a table of generators, special
 * cases of single shapes, and MeshShape, which turns a description into a shared mesh. The common
 * rule is that the cross product of a triangle's edges points the same way as its normals, and the
 * camera test ties that rule to clockwise winding on screen. Bad or empty input yields a mesh
 * without triangles, whereas an unknown shape kind yields null. MeshShape results are compared by
 * pointer, because equal descriptions must lead to one mesh.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshShape.h"
#include "platform/render/RenderTestScene.h"
#include "platform/scene/Scene.h"

namespace {

using engine::Mesh;
using engine::Primitives;

// A cab-over side profile as (z, y) corners around the origin: raked windscreen, roof fairing.
const std::vector<glm::vec2> kCabProfile { { -1.1f, -1.5f }, { 1.1f, -1.5f }, { 1.1f, 0.2f }, { 0.8f, 1.1f },
    { 0.3f, 1.5f }, { -1.1f, 1.5f } };

// One row of the generator table; each TEST_P below runs once per row. The mesh is made through a
// function so that building it happens inside the running test.
struct Generated {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    glm::vec3 size; ///< expected bounds
    bool closed; ///< a closed solid around the origin: normals point away from it
};

class PrimitivesTest : public testing::TestWithParam<Generated> { };

TEST_P(PrimitivesTest, NormalsAreUnitOutwardAndAgreeWithTheWinding)
{
    auto mesh = GetParam().make();
    ASSERT_GT(mesh->TriangleCount(), 0u);
    ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
    ASSERT_EQ(mesh->uvs.size(), mesh->positions.size());
    ASSERT_EQ(mesh->colors.size(), mesh->positions.size());
    for (const glm::vec3& normal : mesh->normals)
        ASSERT_NEAR(glm::length(normal), 1.0f, 1e-4f);
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
        uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
        const auto& p = mesh->positions;
        // The length of this vector is twice the triangle's area, so the strict comparison below
        // also fails a triangle that has collapsed to a line or point.
        glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        // Summing the three corner normals gives the overall direction even on curved parts, where
        // each corner leans its own way.
        glm::vec3 normals = mesh->normals[a] + mesh->normals[b] + mesh->normals[c];
        ASSERT_GT(glm::dot(face, normals), 0.0f)
            << GetParam().name << " triangle " << i / 3 << " winds against its normals";
        if (GetParam().closed) {
            // For a solid around the origin the centroid itself points outwards, so no separate
            // outward direction is needed. This catches a face whose normals and winding are both
            // flipped, which the check above would accept.
            glm::vec3 centroid = (p[a] + p[b] + p[c]) / 3.0f;
            ASSERT_GT(glm::dot(face, centroid), 0.0f) << GetParam().name << " triangle " << i / 3 << " faces inwards";
        }
    }
}

TEST_P(PrimitivesTest, BoundsMatchTheAskedSize)
{
    auto mesh = GetParam().make();
    glm::vec3 size = mesh->bounds().size();
    EXPECT_NEAR(size.x, GetParam().size.x, 1e-3f) << GetParam().name;
    EXPECT_NEAR(size.y, GetParam().size.y, 1e-3f) << GetParam().name;
    EXPECT_NEAR(size.z, GetParam().size.z, 1e-3f) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Generators, PrimitivesTest,
    testing::Values(
        // name          generator                                                      bounds           closed
        Generated { "box",
            [] {
                return Primitives::Box({ 2, 3, 4 });
            },
            { 2, 3, 4 }, true },
        Generated { "plane",
            [] {
                return Primitives::Plane({ 10, 6 }, 3);
            },
            { 10, 0, 6 }, false },
        Generated { "cylinder", [] { return Primitives::Cylinder(0.5f, 2.0f, 16); }, { 1, 2, 1 }, true },
        Generated { "sphere", [] { return Primitives::Sphere(1.5f, 24); }, { 3, 3, 3 }, true },
        Generated { "roundedBox",
            [] {
                return Primitives::RoundedBox({ 2, 1, 3 }, 0.25f, 3);
            },
            { 2, 1, 3 }, true },
        Generated { "ribbon",
            [] {
                // The last stretch runs diagonally, so half the width of 4 adds 2 * 0.7071 =
                // 1.41421 to x and z at its end. With the left edge at x = -2, x spans 12 +
                // 1.41421; z starts at 0 and spans 20 + 1.41421.
                return Primitives::Ribbon({ { 0, 0, 0 }, { 0, 0, 10 }, { 10, 0, 20 } }, 4.0f, 5.0f);
            },
            { 12.0f + 1.41421f, 0, 20.0f + 1.41421f }, false },
        Generated {
            "prismCab", [] { return Primitives::Prism(kCabProfile, 2.4f, 0.2f, 3); }, { 2.4f, 3.0f, 2.2f }, true },
        Generated { "prismWedgeSharp",
            [] {
                // Corners are (z, y). The sloping side passes y = 0.25 at z = 0, so the origin is
                // just inside and the outward check for closed solids holds.
                return Primitives::Prism({ { -1, -0.5f }, { 1, -0.5f }, { -1, 1 } }, 1.0f);
            },
            { 1, 1.5f, 2 }, true },
        Generated { "dial",
            [] {
                return Primitives::Dial(0.2f, { 120, -104 }, { 0, 140 }, 8, glm::vec4(0.05f, 0.05f, 0.06f, 1));
            },
            { 0.2f, 0.2f, 0.001f }, false }),
    [](const testing::TestParamInfo<Generated>& info) { return std::string(info.param.name); });

// Every edge of a closed solid is met once in each direction (faces share positions, not
// vertices, so the edges are matched by position).
size_t OpenEdges(const Mesh& mesh)
{
    // Rounds to a ten-thousandth of a unit, so corners that differ just by float error get the
    // same key.
    auto key = [](const glm::vec3& p) {
        return std::array<long, 3> { std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f) };
    };
    // Holds a signed count per directed edge. A neighbour crossing the same edge the other way
    // cancels it to zero; two faces running the same way, or an edge without a neighbour, leave a
    // remainder.
    std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> edges;
    for (size_t i = 0; i < mesh.indices.size(); i += 3)
        for (int e = 0; e < 3; ++e) {
            auto a = key(mesh.positions[mesh.indices[i + e]]);
            auto b = key(mesh.positions[mesh.indices[i + (e + 1) % 3]]);
            edges[{ a, b }] += 1;
            edges[{ b, a }] -= 1;
        }
    // An open edge is left under both of its directions, so a lone triangle gives 6 and not 3. The
    // callers compare with zero, where this makes no difference.
    return static_cast<size_t>(std::count_if(edges.begin(), edges.end(), [](auto& e) { return e.second != 0; }));
}

TEST(Primitives, AMeshKeptForItsBoundsAloneHoldsNothingElse)
{
    // What a headless run keeps of a drawn mesh: its bounds, also when a renderer sharing the
    // mesh asks again.
    std::shared_ptr<Mesh> box = Primitives::Box({ 2, 4, 6 });
    box->KeepOnlyBounds();
    box->KeepOnlyBounds();
    EXPECT_EQ(box->VertexCount(), 0u);
    EXPECT_EQ(box->TriangleCount(), 0u);
    EXPECT_TRUE(box->normals.empty() && box->uvs.empty() && box->colors.empty());
    // The bounds must be stored before the vertices go, and a second call must not recompute them
    // from the now empty mesh.
    EXPECT_EQ(box->bounds().min(), glm::vec3(-1, -2, -3));
    EXPECT_EQ(box->bounds().max(), glm::vec3(1, 2, 3));
}

TEST(Primitives, PrismIsClosedWithOrWithoutRoundedEdges)
{
    EXPECT_EQ(OpenEdges(*Primitives::Prism(kCabProfile, 2.4f, 0.2f, 3)), 0u);
    EXPECT_EQ(OpenEdges(*Primitives::Prism(kCabProfile, 2.4f)), 0u);
    // A radius beyond half the width rounds the whole side away: still closed, still as wide.
    auto round = Primitives::Prism(kCabProfile, 0.3f, 5.0f, 4);
    EXPECT_EQ(OpenEdges(*round), 0u);
    // Half the width is 0.15, so the radius of 5 has to be cut down; otherwise the rounding would
    // push the sides past each other.
    EXPECT_NEAR(round->bounds().size().x, 0.3f, 1e-4f);
}

TEST(Primitives, PrismTakesEitherWindingAndRefusesBadProfiles)
{
    std::vector<glm::vec2> reversed(kCabProfile.rbegin(), kCabProfile.rend());
    // Equal counts show that a profile listed the other way round is accepted as the same outline
    // and not refused as having negative area.
    EXPECT_EQ(Primitives::Prism(reversed, 2.4f, 0.2f)->TriangleCount(),
        Primitives::Prism(kCabProfile, 2.4f, 0.2f)->TriangleCount());
    struct Bad {
        const char* why;
        std::vector<glm::vec2> profile;
        float width;
    };
    // Each profile breaks one rule: too few corners, three corners on a line, a corner at (1, 0.5)
    // that dents the outline, and a width of zero. The result is dereferenced directly, so a
    // refusal has to be an empty mesh and never null.
    const Bad bad[] = {
        // why          profile                                                  width
        { "two corners", { { 0, 0 }, { 1, 0 } }, 1.0f },
        { "no area", { { 0, 0 }, { 1, 0 }, { 2, 0 } }, 1.0f },
        { "reflex corner", { { 0, 0 }, { 2, 0 }, { 2, 2 }, { 1, 0.5f }, { 0, 2 } }, 1.0f },
        { "no width", { { 0, 0 }, { 1, 0 }, { 0, 1 } }, 0.0f },
    };
    for (const Bad& b : bad)
        EXPECT_EQ(Primitives::Prism(b.profile, b.width)->TriangleCount(), 0u) << b.why;
}

TEST(Primitives, DialWritesItsNumbersInFrontOfTheFace)
{
    // The two dials differ just in their top value, so whatever they have in common cancels out
    // when the triangle counts are subtracted.
    auto plain = Primitives::Dial(0.2f, { 90, -90 }, { 0, 0 }, 2, glm::vec4(0, 0, 0, 1));
    auto numbered = Primitives::Dial(0.2f, { 90, -90 }, { 0, 80 }, 2, glm::vec4(0, 0, 0, 1));
    // "0" has six segments, "80" adds seven and six: the numbers are drawn, digit by digit.
    EXPECT_EQ(numbered->TriangleCount() - plain->TriangleCount(), 2u * (7 + 6 - 6));
    // Vertices are told apart by exact colour, so this has to match the colour the generator gives
    // its marks and digits.
    const glm::vec4 mark(0.95f, 0.95f, 0.9f, 1.0f);
    for (size_t i = 0; i < numbered->positions.size(); ++i) {
        // The dial faces -z, so anything meant to lie in front of the face needs a negative z.
        EXPECT_NEAR(numbered->normals[i].z, -1.0f, 1e-5f);
        if (numbered->colors[i] == mark)
            EXPECT_LT(numbered->positions[i].z, 0.0f);
        else
            EXPECT_EQ(numbered->positions[i].z, 0.0f);
    }
    // The first mark of an arc starting at 90 degrees points left (anticlockwise from up).
    float leftmost = 0.0f;
    // Keeps mark vertices in front of the face, within 0.01 of the horizontal and less than 0.093
    // from the centre; what lies closer to the rim at 0.1 is left out.
    for (size_t i = 0; i < plain->positions.size(); ++i)
        if (plain->colors[i] == mark && std::abs(plain->positions[i].y) < 0.01f && plain->positions[i].z < 0.0f
            && std::hypot(plain->positions[i].x, plain->positions[i].y) < 0.093f)
            leftmost = std::min(leftmost, plain->positions[i].x);
    EXPECT_LT(leftmost, -0.07f);
    // A long needle sweeping a few degrees gets a fan above its pivot, not a whole disc.
    auto fan = Primitives::Dial(0.4f, { 18, -10.57f }, { 0, 20 }, 3, glm::vec4(0, 0, 0, 1));
    // A whole disc of this size would be 0.4 wide and reach down to y = -0.2. The fan stays
    // narrow, starts above the pivot at y = 0 and still reaches the full radius of 0.2.
    EXPECT_LT(fan->bounds().size().x, 0.2f);
    EXPECT_GT(fan->bounds().min().y, 0.0f);
    EXPECT_NEAR(fan->bounds().max().y, 0.2f, 1e-3f);
}

TEST(Primitives, FlatPiecesFaceUp)
{
    // The ribbon bends out and back, so its normals are checked at a corner as well as at its
    // ends.
    for (auto mesh :
        { Primitives::Plane({ 4, 4 }), Primitives::Ribbon({ { 0, 0, 0 }, { 3, 0, 5 }, { 0, 0, 9 } }, 2.0f) })
        for (const glm::vec3& normal : mesh->normals)
            EXPECT_NEAR(normal.y, 1.0f, 1e-4f) << mesh->name;
}

TEST(Primitives, RibbonTexturesRunAcrossAndAlong)
{
    auto ribbon
        = Primitives::Ribbon({ { 0, 0, 0 }, { 0, 0, 6 }, { 0, 0, 9 } }, 2.0f, 3.0f, { 0, 1, 0 }, { 1, 0, 0, 1 });
    // Each point of the line gives a left and a right vertex, in that order: even indices are
    // left, odd ones right.
    ASSERT_EQ(ribbon->VertexCount(), 6u);
    // Left and right edges, then V in units of 3 m: 0, 2, 3.
    EXPECT_EQ(ribbon->uvs[0], glm::vec2(0, 0));
    EXPECT_EQ(ribbon->uvs[1], glm::vec2(1, 0));
    // Index 3 is the right vertex of the second point, 6 along the line: 6 / 3 = 2. Index 5
    // belongs to the third, and 9 / 3 = 3.
    EXPECT_NEAR(ribbon->uvs[3].y, 2.0f, 1e-5f);
    EXPECT_NEAR(ribbon->uvs[5].y, 3.0f, 1e-5f);
    // Left is -x when the line runs along +z (left-handed: +x is right).
    EXPECT_LT(ribbon->positions[0].x, ribbon->positions[1].x);
    EXPECT_EQ(ribbon->colors[4], glm::vec4(1, 0, 0, 1));
    // A single point has no direction to lay a width across, so it gives an empty mesh, as does an
    // empty list.
    EXPECT_EQ(Primitives::Ribbon({ { 0, 0, 0 } }, 2.0f)->TriangleCount(), 0u);
    EXPECT_EQ(Primitives::Ribbon({}, 2.0f)->TriangleCount(), 0u);
}

TEST(Primitives, RoundedBoxRadiusIsClampedToTheSmallestSide)
{
    // The short side of 0.4 leaves room for a radius of at most 0.2; an uncut 5 would blow the box
    // up past the size asked for.
    auto mesh = Primitives::RoundedBox({ 1, 0.4f, 1 }, 5.0f, 2);
    EXPECT_NEAR(mesh->bounds().size().y, 0.4f, 1e-4f);
    EXPECT_NEAR(mesh->bounds().size().x, 1.0f, 1e-4f);
}

// Front faces must look clockwise on screen: the renderer culls counter-clockwise ones.
class PrimitivesOnScreen : public testing_support::RenderTestScene { };

TEST_F(PrimitivesOnScreen, FacesTowardsTheCameraWindClockwiseOnScreen)
{
    auto* camera = scene->CreateObject("Camera")->Add<engine::Camera>();
    // The camera stands within the box's x and y range, so the near face alone turns towards it.
    // The other five go through the second branch, which checks the opposite winding.
    camera->transform().SetPosition({ 0.3f, 0.4f, -6.0f });
    auto box = Primitives::Box({ 2, 2, 2 });
    int facing = 0;
    for (size_t i = 0; i < box->indices.size(); i += 3) {
        glm::vec3 p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = camera->WorldToScreenPoint(box->positions[box->indices[i + static_cast<size_t>(k)]]);
        // Twice the signed area on a screen whose y grows upwards: negative means the corners run
        // clockwise.
        float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        glm::vec3 normal = box->normals[box->indices[i]];
        bool towards = glm::dot(normal, camera->transform().position() - box->positions[box->indices[i]]) > 0.0f;
        if (towards) {
            ++facing;
            EXPECT_LT(area, 0.0f) << "triangle " << i / 3;
        } else {
            EXPECT_GT(area, 0.0f) << "triangle " << i / 3;
        }
    }
    // Guards against a pass in which no triangle faced the camera and the clockwise check never
    // ran.
    EXPECT_GT(facing, 0);
}

TEST(MeshShape, SameDescriptionsShareOneMeshAndUnknownKindsDrawNothing)
{
    engine::MeshShape a;
    a.kind = "box";
    a.size = { 1, 2, 3 };
    engine::MeshShape b = a;
    auto first = a.Build("A");
    // The names differ but the mesh is the same, so the name passed to Build plays no part in the
    // sharing.
    EXPECT_EQ(first, b.Build("B"));
    b.size.x = 4;
    EXPECT_NE(first, b.Build("B"));
    engine::LogCapture capture;
    engine::MeshShape odd;
    odd.kind = "teapot";
    EXPECT_EQ(odd.Build("Odd"), nullptr);
    EXPECT_EQ(capture.Count("render: Odd: mesh shape kind 'teapot' is unknown"), 1u);
    EXPECT_EQ(engine::MeshShape().Build("None"), nullptr);
}

TEST(MeshShape, PrismAndDialAreBuiltFromTheirFields)
{
    engine::MeshShape cab;
    cab.kind = "prism";
    // For a prism the x of size is its width; the outline comes from the points, so y and z of
    // size do not show in the bounds below.
    cab.size = { 2.4f, 1, 1 };
    cab.radius = 0.2f;
    cab.segments = 3;
    // The profile stores (z, y) while a shape's points are (x, y, z), hence the swapped corner
    // members.
    for (const glm::vec2& corner : kCabProfile)
        cab.points.emplace_back(0.0f, corner.y, corner.x);
    auto mesh = cab.Build("Cab");
    ASSERT_NE(mesh, nullptr);
    EXPECT_NEAR(mesh->bounds().size().z, 2.2f, 1e-4f);
    EXPECT_NEAR(mesh->bounds().size().y, 3.0f, 1e-4f);

    engine::MeshShape kmh;
    kmh.kind = "dial";
    kmh.size = { 0.2f, 0, 0 };
    engine::MeshShape rpm = kmh;
    rpm.values = { 0, 25 };
    // The two differ in their values alone, so the values must be part of what decides whether a
    // mesh is shared.
    EXPECT_NE(kmh.Build("Kmh"), rpm.Build("Rpm")) << "dials that read differently share a mesh";

    engine::LogCapture capture;
    engine::MeshShape bent = cab;
    bent.points = { { 0, 0, 0 }, { 0, 0, 2 }, { 0, 2, 2 }, { 0, 0.5f, 1 }, { 0, 2, 0 } };
    auto empty = bent.Build("Bent");
    // A known kind with a bad outline gives an empty mesh and a log line, unlike the unknown kind
    // above, which gives null.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->TriangleCount(), 0u);
    EXPECT_EQ(capture.Count("render: Bent: prism profile is not a convex outline"), 1u);
}

TEST(MeshShape, CountsPastTheirBoundsAreCutWithOneLine)
{
    // The lambdas in the table capture nothing, so they can be stored as plain function pointers.
    struct Case {
        const char* kind;
        void (*enlarge)(engine::MeshShape& shape); // asks for far too much
        void (*bound)(engine::MeshShape& shape); // what it is cut to
        const char* line; // after "render: Big: "
    };
    const Case cases[] = {
        // kind         too much                                    cut to                             line
        { "sphere", [](engine::MeshShape& m) { m.segments = 100000; },
            [](engine::MeshShape& m) { m.segments = engine::MeshShape::kMaxSegments; },
            "mesh shape segments 100000 is cut to 128" },
        { "plane", [](engine::MeshShape& m) { m.segments = 100000; },
            [](engine::MeshShape& m) { m.segments = engine::MeshShape::kMaxSegments; },
            "mesh shape segments 100000 is cut to 128" },
        { "cylinder", [](engine::MeshShape& m) { m.segments = INT32_MAX; },
            [](engine::MeshShape& m) { m.segments = engine::MeshShape::kMaxSegments; },
            "mesh shape segments 2147483647 is cut to 128" },
        { "roundedBox", [](engine::MeshShape& m) { m.segments = 100000; },
            [](engine::MeshShape& m) { m.segments = engine::MeshShape::kMaxSegments; },
            "mesh shape segments 100000 is cut to 128" },
        { "dial", [](engine::MeshShape& m) { m.marks = 100000; },
            [](engine::MeshShape& m) { m.marks = engine::MeshShape::kMaxMarks; }, "dial marks 100000 is cut to 100" },
        { "ribbon",
            [](engine::MeshShape& m) {
                for (int i = 0; i < 5000; ++i)
                    m.points.emplace_back(0.0f, 0.0f, static_cast<float>(i));
            },
            [](engine::MeshShape& m) { m.points.resize(engine::MeshShape::kMaxPoints); },
            "mesh shape has 5000 points; the first 4096 are used" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        engine::MeshShape big;
        big.kind = c.kind;
        big.size = { 2, 2, 2 };
        c.enlarge(big);
        // Copied after enlarging, so the ribbon's bounded twin keeps the first 4096 of the same
        // 5000 points.
        engine::MeshShape bounded = big;
        c.bound(bounded);
        engine::LogCapture capture;
        auto mesh = big.Build("Big");
        ASSERT_NE(mesh, nullptr);
        // Pointer equality needs the cutting to happen before the shared mesh is looked up;
        // otherwise the oversized description would get an entry of its own.
        EXPECT_EQ(mesh, bounded.Build("Bounded")) << "the same mesh as the bounded shape";
        EXPECT_EQ(capture.Count(std::string("render: Big: ") + c.line), 1u);
        // Both builds run under this capture, so the shape that is already within its bounds must
        // not log anything.
        EXPECT_EQ(capture.Lines().size(), 1u);
    }
}

TEST(Mesh, AppendTransformsAndKeepsMirroredFacesInFront)
{
    auto box = Primitives::Box({ 1, 1, 1 });
    Mesh merged;
    merged.Append(
        *box, glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0)), 0, static_cast<uint32_t>(box->indices.size()));
    // Scaling x by -1 mirrors the box, which reverses the winding of its triangles. Append has to
    // swap their corner order, or the faces would point against their transformed normals and be
    // culled.
    merged.Append(
        *box, glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)), 0, static_cast<uint32_t>(box->indices.size()));
    EXPECT_EQ(merged.TriangleCount(), 2 * box->TriangleCount());
    // The moved unit box reaches 5 + 0.5; the mirrored one stays around the origin and does not
    // affect the maximum.
    EXPECT_NEAR(merged.bounds().max().x, 5.5f, 1e-5f);
    for (size_t i = 0; i < merged.indices.size(); i += 3) {
        const auto& p = merged.positions;
        uint32_t a = merged.indices[i], b = merged.indices[i + 1], c = merged.indices[i + 2];
        glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        ASSERT_GT(glm::dot(face, merged.normals[a]), 0.0f) << "triangle " << i / 3;
    }
}

} // namespace
