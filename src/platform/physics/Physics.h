#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/RaycastHit.h"
#include "platform/physics/TriggerQuery.h"

namespace engine {

class Collider;
class Rigidbody;

/// Bodies a ray passes through; null entries stand for none.
using IgnoredBodies = std::array<const Rigidbody*, 2>;

/// The game's questions to the physics world, and its global settings.
class Physics {
public:
    static constexpr uint32_t kAllLayers = 0xffffffffu;
    /// Every layer but "Ignore Raycast" (2).
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);

    /// m/s², applied to every body that uses gravity from the next step on.
    static glm::vec3 Gravity();
    static void SetGravity(glm::vec3 gravity);

    /// Stops (or, with `ignore` false, restarts) collisions, contacts and trigger reports
    /// between two layers (0..31; a layer with itself is allowed).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    /// Every layer collides with every layer again.
    static void ResetLayerCollisions();

    /// The nearest collider the ray meets within `maxDistance` metres on `layerMask`, or
    /// nothing. `direction` need not be unit length; a zero direction meets nothing.
    static std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
        float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = kDefaultRaycastLayers,
        TriggerQuery triggers = TriggerQuery::Collide);
    /// The same, passing through the colliders of `ignored` (a vehicle's wheels looking past
    /// its own body and the trailer it pulls); null entries ignore nothing.
    static std::optional<RaycastHit> RaycastPast(const IgnoredBodies& ignored, const glm::vec3& origin,
        const glm::vec3& direction, float maxDistance, uint32_t layerMask, TriggerQuery triggers);
    /// The nearest collider a ball of `radius` metres meets when swept from `origin` along
    /// `direction` for up to `maxDistance` metres, or nothing. `distance` is how far the ball's
    /// centre travelled before touching; `point` is the touching point. Colliders the ball
    /// already overlaps at `origin` are not reported reliably: start the sweep in the clear.
    static std::optional<RaycastHit> SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
        float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = kDefaultRaycastLayers,
        TriggerQuery triggers = TriggerQuery::Collide);
    /// Every collider on `layerMask` whose shape overlaps the ball (exact shapes). The pointers
    /// are good for the current step; keep handles for longer.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask = kAllLayers,
        TriggerQuery triggers = TriggerQuery::Collide);

    /// Takes in moved transforms and changed colliders now instead of at the next step.
    static void SyncTransforms();
};

} // namespace engine
