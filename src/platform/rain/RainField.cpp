/*
 * Lays out a shower as one quad per streak, without simulating drops. Seed provides a fixed random
 * spot for each index, StreakHead moves that spot by velocity times time and wraps it into the
 * column, and Write builds a quad from it that faces the eye. Seeds are only ever appended, so a
 * streak keeps its spot when the count changes.
 */
#include "platform/rain/RainField.h"

#include <algorithm>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace engine {

void RainField::Seed(size_t count)
{
    // A sequence of its own: rain must not shift the game's shared random numbers.
    auto next = [this] {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        // The shift leaves the top 24 bits, which a float holds exactly, so the quotient stays
        // below 1.
        return static_cast<float>((state * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1u << 24);
    };
    while (seeds.size() < count) {
        // Separate statements fix the order of the draws; as call arguments their order would be
        // up to the compiler.
        float x = next();
        float y = next();
        float z = next();
        seeds.emplace_back(x, y, z);
    }
}

glm::vec3 RainField::StreakHead(const Frame& frame, int32_t index)
{
    Seed(static_cast<size_t>(std::max(index + 1, 0)));
    const glm::vec3& seed = seeds[static_cast<size_t>(std::max(index, 0))];
    float side = frame.radius * 2.0f;
    // In still air with radius 16, a seed x of 0.5 gives spot.x 16. With the centre at 100, low.x
    // is 84 and -68 wraps to 28, so the streak stands at 112. With the centre at 101, -69 wraps to
    // 27 from 85: again 112, so the rain does not follow the camera.
    glm::vec3 spot = seed * glm::vec3(side, frame.height, side) + frame.velocity * frame.time;
    glm::vec3 low = frame.centre - glm::vec3(frame.radius, frame.height * 0.5f, frame.radius);
    return low
        + glm::vec3(Math::Repeat(spot.x - low.x, side), Math::Repeat(spot.y - low.y, frame.height),
            Math::Repeat(spot.z - low.z, side));
}

int32_t RainField::Write(const Frame& frame, Mesh& mesh)
{
    int32_t count = std::max(frame.count, 0);
    size_t vertices = static_cast<size_t>(count) * 4;
    Seed(static_cast<size_t>(count));
    // The winding and uvs depend only on the count, so they are redone only when it changes;
    // positions, normals and colours are written below on each call.
    if (mesh.positions.size() != vertices) {
        mesh.positions.resize(vertices);
        mesh.normals.resize(vertices);
        mesh.uvs.assign(vertices, glm::vec2(0.0f));
        mesh.colors.resize(vertices);
        mesh.indices.resize(static_cast<size_t>(count) * 6);
        for (uint32_t i = 0; i < static_cast<uint32_t>(count); ++i) {
            // Wound so that the face turned to the eye is the front one.
            uint32_t a = i * 4;
            uint32_t* quad = &mesh.indices[static_cast<size_t>(i) * 6];
            quad[0] = a;
            quad[1] = a + 2;
            quad[2] = a + 1;
            quad[3] = a;
            quad[4] = a + 3;
            quad[5] = a + 2;
        }
    }
    // A slant of almost zero cannot be normalized, so such streaks hang straight down.
    glm::vec3 slant = glm::dot(frame.slant, frame.slant) > 1e-8f ? glm::normalize(frame.slant) : glm::vec3(0, -1, 0);
    glm::vec4 tailColor(frame.color.r, frame.color.g, frame.color.b, 0.0f);
    float halfWidth = frame.width * 0.5f;
    for (int32_t i = 0; i < count; ++i) {
        glm::vec3 head = StreakHead(frame, i) - frame.centre;
        glm::vec3 tail = head - slant * frame.length;
        glm::vec3 toward = frame.eye - frame.centre - head;
        glm::vec3 across = glm::cross(slant, -toward);
        float acrossLength = glm::length(across);
        // Across is at right angles to both the streak and the line to the eye, which shows the
        // quad at full width. Seen end on, the cross product vanishes and the x axis stands in for
        // it.
        across = acrossLength > 1e-6f ? across * (halfWidth / acrossLength) : glm::vec3(halfWidth, 0.0f, 0.0f);
        glm::vec3 facing = glm::dot(toward, toward) > 1e-8f ? glm::normalize(toward) : glm::vec3(0, 0, -1);
        size_t a = static_cast<size_t>(i) * 4;
        // Corners 0 and 1 are the tail, 2 and 3 the head; the indices above and the colours below
        // rely on this order.
        mesh.positions[a] = tail - across;
        mesh.positions[a + 1] = tail + across;
        mesh.positions[a + 2] = head + across;
        mesh.positions[a + 3] = head - across;
        for (size_t k = 0; k < 4; ++k)
            mesh.normals[a + k] = facing;
        mesh.colors[a] = mesh.colors[a + 1] = tailColor;
        mesh.colors[a + 2] = mesh.colors[a + 3] = frame.color;
    }
    mesh.MarkChanged();
    return count;
}

} // namespace engine
