#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {
class Collider;
class Slider;
} // namespace engine

namespace game {

class JobFunctions;

/// The job's park spot at the destination: reversing the trailer into it fills the park bar,
/// and a trailer standing close enough to its centre, facing the right way, completes the job
/// with the parking bonus.
class ParkSpot : public engine::Component {
public:
    /// Squared distance, in m², at which the bar is empty; the bar is full at 0.
    static constexpr float kEmptyDistanceSquared = 170.0f;
    static constexpr float kCompletePercent = 95.0f;
    /// Degrees between the spot's heading and the trailer's above which the trailer faces the
    /// way it should (opposite to the spot's forward direction).
    static constexpr float kRightWayAngle = 120.0f;

    bool entered = false; ///< a trailer collider is inside
    float perc = 0.0f; ///< parking percentage, 100 at the spot's centre
    engine::ObjRef<engine::Slider> slider; ///< "UI/Autopark/Bg/Slider"
    engine::ObjRef<JobFunctions> jf; ///< "UI/JobDone"
    std::string lastMenu; ///< the park panel's mode last shown, "" for none

    /// The park panel's mode for a trailer at `trailerPosition` heading `trailerYaw` degrees
    /// about the vertical axis, against a spot at `spotPosition` heading `spotYaw`: "wrong",
    /// "slider", or "park" once it is parked. `percent` receives the bar's percentage.
    static std::string Judge(
        glm::vec3 spotPosition, float spotYaw, glm::vec3 trailerPosition, float trailerYaw, float& percent);
    /// The heading of a rotation, in degrees about the vertical axis.
    static float Yaw(const glm::quat& rotation);

    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    static bool IsTrailer(const engine::Collider& other);
};

} // namespace game
