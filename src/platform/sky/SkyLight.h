#pragma once

#include <glm/glm.hpp>

namespace engine {

/// What the sky lights the scene with: the sun by day, the moon by night.
struct SkyLight {
    glm::vec3 direction { 0.0f, -1.0f, 0.0f }; ///< unit world direction the light travels
    glm::vec3 color { 1.0f, 1.0f, 1.0f }; ///< linear RGB, 0..1
    float intensity = 1.0f; ///< 0 dark; 1 full sunlight under a clear sky
    bool isMoon = false; ///< the moon is the light source (night)
};

} // namespace engine
