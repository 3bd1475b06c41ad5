#pragma once

#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace checks {

/// Puts trucks and trailers from their templates into a scene the way the game does: a copy
/// placed before it wakes (so its bodies and joints start where it stands), a trailer coupled by
/// its kingpin joint at the truck's "Static/ConnectPoint".
class RigPlacer {
public:
    RigPlacer() = delete;

    /// A copy of the template `templateName` at the root of `scene`, standing at `position` and
    /// turned by `rotation` before any of its components run; null when there is no such template.
    static engine::GameObject* Spawn(
        engine::Scene& scene, std::string_view templateName, const glm::vec3& position, const glm::quat& rotation);
    /// The same, with `prepare` run on the placed copy before it wakes.
    static engine::GameObject* Spawn(engine::Scene& scene, std::string_view templateName, const glm::vec3& position,
        const glm::quat& rotation, void (*prepare)(engine::GameObject&));

    /// Where a trailer's root must stand for its "Static/ConnectPoint" (or, without one, its
    /// kingpin joint's anchor) to sit on the truck's "Static/ConnectPoint", heading as the truck.
    /// False when the truck has no connect point.
    static bool HitchPlacement(const engine::GameObject& truck, const engine::GameObject& trailerTemplate,
        glm::vec3& position, glm::quat& rotation);

    /// Couples a placed trailer to the truck: its TruckTrailer follows the truck's controller and
    /// its joint holds the truck's body; the truck's coupling aids ("Static") are put away.
    /// False (one log line) when either lacks the parts.
    static bool Couple(engine::GameObject& truck, engine::GameObject& trailer);

    /// Turns a copy of a computer-traffic vehicle (kinematic, lane-driven) into a truck the
    /// player drives: a dynamic body, wheel colliders at its wheels, a truck controller, on the
    /// player's layer. Call it on a copy that has not woken yet.
    static void MakeDrivable(engine::GameObject& vehicle);
};

} // namespace checks
