#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Mesh;

/// The streaks of a shower in a square column about a point (the camera). Each streak belongs
/// to a spot of the world that wraps round inside the column, so the rain stays put while the
/// camera moves through it, and falls through the column over and over.
class RainField {
public:
    /// One frame of the shower.
    struct Frame {
        glm::vec3 centre { 0.0f }; ///< world point the column stands about
        glm::vec3 eye { 0.0f }; ///< world point the streaks turn to face
        int32_t count = 0; ///< streaks to draw
        float radius = 16.0f; ///< metres from the centre to the column's sides
        float height = 14.0f; ///< metres of the column, centred on `centre`
        float time = 0.0f; ///< seconds the shower has fallen
        glm::vec3 velocity { 0.0f, -9.0f, 0.0f }; ///< m/s of the drops
        glm::vec3 slant { 0.0f, -1.0f, 0.0f }; ///< direction a streak runs from its tail to its head
        float length = 0.4f; ///< metres
        float width = 0.02f; ///< metres
        glm::vec4 color { 1.0f }; ///< at the head; the tail fades out
    };

    /// World position of the head (lower end) of streak `index`.
    glm::vec3 StreakHead(const Frame& frame, int32_t index);
    /// Writes the streaks as quads facing the eye, relative to `frame.centre`, into `mesh`.
    /// Returns the number written.
    int32_t Write(const Frame& frame, Mesh& mesh);

private:
    void Seed(size_t count);

    std::vector<glm::vec3> seeds; ///< each in [0, 1)³
    uint64_t state = 0x9E3779B97F4A7C15ull;
};

} // namespace engine
