#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class GameObject;
} // namespace engine

namespace game {

/// The one way a trailer is hitched to a truck for the
/// "ConnectTrailer" button, the restore of a coupled trailer, road assistance and the welcome
/// scene's preview.
///
/// The trailer's root goes to P + Q × (0, −y′, z′): P the world position of the truck's
/// "Static/ConnectPoint" (the fifth wheel), y′ and z′ the local height and length of the
/// trailer's "Static/ConnectPoint" (the kingpin), Q the trailer's heading turned round
/// (yaw − 180°). Taking |y′| would hold only for a trailer whose origin is at or above
/// its kingpin; the game's trailers have their origin on the ground, 1.15 m below it, so the
/// kingpin's own height is taken off instead and the kingpin lands on the fifth wheel. For a
/// trailer that is not level (a saved rotation from a slope) the same point is taken along its
/// whole rotation, P − R × kingpin, which is the formula above when R is a heading alone, so the
/// kingpin still lands on the fifth wheel.
class TrailerCoupling {
public:
    TrailerCoupling() = delete;

    /// Where the trailer's root stands for a kingpin at `kingpinLocal` (the trailer's
    /// "Static/ConnectPoint", local) to sit on a fifth wheel at `fifthWheel` (world), the trailer
    /// heading `trailerYaw` degrees.
    static glm::vec3 TrailerPosition(const glm::vec3& fifthWheel, const glm::vec3& kingpinLocal, float trailerYaw);
    /// The same for a trailer turned by `trailerRotation` (pitch and roll included).
    static glm::vec3 TrailerPosition(
        const glm::vec3& fifthWheel, const glm::vec3& kingpinLocal, const glm::quat& trailerRotation);

    /// The same for a truck and a trailer from the scene or a template, the trailer turned by
    /// `trailerRotation`: false (nothing set) when either lacks its "Static/ConnectPoint".
    static bool TrailerPosition(const engine::GameObject& truck, const engine::GameObject& trailer,
        const glm::quat& trailerRotation, glm::vec3& position);

    /// Couples `trailer` to `truck` as it stands (coupling steps 1 to 5, and the connected anchor
    /// set once more, as the restore does): the truck turned to the trailer's rotation while the
    /// trailer's joint takes the truck's body (so the joint rests with the two in line), the
    /// connected anchor at the fifth wheel's (0, y, z), the truck turned back, the trailer put on
    /// the fifth wheel as it is turned, its body made dynamic, and its TruckTrailer pointed at
    /// the truck's controller. Neither "Static" aid, the flags nor the saved state are touched.
    /// False (one log line, nothing moved) when a part is missing: the truck's controller, body
    /// or connect point, the trailer's joint, body or connect point.
    static bool Couple(engine::GameObject& truck, engine::GameObject& trailer);
};

} // namespace game
