/*
 * Drives RainField with a shared shower frame and checks where streak heads are, how they move as
 * time or the camera changes, and what Write puts into a mesh. The frame carries the time, the
 * column's centre and the eye, so a test steers the rain by editing the frame between calls on the
 * same field. StreakHead answers in world space, whereas mesh positions are relative to the
 * frame's centre.
 */
#include "platform/rain/RainField.h"

#include <gtest/gtest.h>

#include "platform/render/Mesh.h"

using engine::RainField;

namespace {

RainField::Frame Shower(int32_t count)
{
    RainField::Frame frame;
    frame.centre = { 100, 5, -40 };
    frame.eye = frame.centre;
    frame.count = count;
    frame.radius = 16.0f;
    frame.height = 14.0f;
    frame.velocity = { 0.8f, -9.0f, 0.3f };
    // Slant equals velocity, so a streak leans exactly along its fall; the head-to-tail direction
    // check in the quad test depends on this.
    frame.slant = frame.velocity;
    frame.length = 0.4f;
    frame.width = 0.02f;
    frame.color = { 0.7f, 0.75f, 0.8f, 0.4f };
    return frame;
}

bool InColumn(const RainField::Frame& frame, const glm::vec3& point)
{
    // The column is a square box: with radius 16 and height 14 a point may be 16 away in x and in
    // z at once, but only 7 above or below.
    glm::vec3 away = point - frame.centre;
    return std::abs(away.x) <= frame.radius && std::abs(away.z) <= frame.radius
        && std::abs(away.y) <= frame.height * 0.5f;
}

TEST(RainField, KeepsEveryStreakInTheColumnAroundTheCamera)
{
    RainField field;
    RainField::Frame frame = Shower(500);
    for (float time : { 0.0f, 0.7f, 13.0f, 600.0f }) {
        frame.time = time;
        for (int32_t i = 0; i < frame.count; ++i)
            ASSERT_TRUE(InColumn(frame, field.StreakHead(frame, i))) << "streak " << i << " at " << time << " s";
    }
}

TEST(RainField, StreaksFallAndStayPutWhenTheCameraMoves)
{
    RainField field;
    RainField::Frame frame = Shower(400);
    // The limits leave room for wrapping. In 0.05 s a drop falls 0.45 of the 14 high column, so
    // about 3% wrap; the camera's step of 3 and 2 in a column 32 wide leaves roughly 85% of evenly
    // spread streaks in place.
    int fell = 0;
    int stayed = 0;
    for (int32_t i = 0; i < frame.count; ++i) {
        frame.time = 1.0f;
        frame.centre = { 100, 5, -40 };
        glm::vec3 before = field.StreakHead(frame, i);
        frame.time = 1.05f;
        glm::vec3 later = field.StreakHead(frame, i);
        // Falling by the drops' velocity, unless it wrapped round to the top.
        if (glm::distance(later - before, frame.velocity * 0.05f) < 1e-3f) ++fell;
        frame.centre += glm::vec3(3, 0, 2);
        // The camera moved; the streak is still where it was, unless it left the column.
        if (glm::distance(field.StreakHead(frame, i), later) < 1e-3f) ++stayed;
    }
    EXPECT_GT(fell, 360);
    EXPECT_GT(stayed, 300);
    EXPECT_LT(stayed, 400) << "those the camera left behind reappear ahead of it";
}

TEST(RainField, WritesFadingQuadsThatFaceTheEye)
{
    RainField field;
    RainField::Frame frame = Shower(300);
    frame.eye = frame.centre + glm::vec3(0, 1.5f, 0);
    engine::Mesh mesh;
    ASSERT_EQ(field.Write(frame, mesh), 300);
    ASSERT_EQ(mesh.VertexCount(), 1200u);
    ASSERT_EQ(mesh.TriangleCount(), 600u);
    // Brings the eye into the mesh's own space, whose origin is the frame's centre.
    glm::vec3 eye = frame.eye - frame.centre;
    for (size_t t = 0; t < mesh.TriangleCount(); ++t) {
        const glm::vec3& a = mesh.positions[mesh.indices[t * 3]];
        const glm::vec3& b = mesh.positions[mesh.indices[t * 3 + 1]];
        const glm::vec3& c = mesh.positions[mesh.indices[t * 3 + 2]];
        ASSERT_GT(glm::dot(glm::cross(b - a, c - a), eye - a), 0.0f) << "triangle " << t << " turns its back";
    }
    for (size_t q = 0; q < 300; ++q) {
        size_t first = q * 4;
        // Tail (first two) transparent, head (last two) in the rain's colour.
        EXPECT_EQ(mesh.colors[first].a, 0.0f);
        EXPECT_EQ(mesh.colors[first + 2], frame.color);
        glm::vec3 head = (mesh.positions[first + 2] + mesh.positions[first + 3]) * 0.5f;
        glm::vec3 tail = (mesh.positions[first] + mesh.positions[first + 1]) * 0.5f;
        EXPECT_NEAR(glm::distance(head, tail), frame.length, 1e-4f);
        EXPECT_NEAR(glm::dot(glm::normalize(head - tail), glm::normalize(frame.velocity)), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(mesh.positions[first], mesh.positions[first + 1]), frame.width, 1e-4f);
    }

    frame.count = 10;
    // The same mesh is passed again, so Write has to replace the 300 old quads, not append to
    // them.
    EXPECT_EQ(field.Write(frame, mesh), 10);
    EXPECT_EQ(mesh.VertexCount(), 40u);
    EXPECT_EQ(mesh.TriangleCount(), 20u);
    frame.count = 0;
    EXPECT_EQ(field.Write(frame, mesh), 0);
    EXPECT_EQ(mesh.VertexCount(), 0u);
}

} // namespace
