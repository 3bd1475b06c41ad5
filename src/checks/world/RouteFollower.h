#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {
class Transform;
class TruckController;
} // namespace engine

namespace checks {

/// A computer driver for the player's truck that drives a route by the inputs the player's
/// controls give: the truck controller's throttle, brake and steering. It steers toward a point
/// a little ahead on the route (pure pursuit), holds a modest cruising speed and slows down in
/// time for bends and for the end of the route, where it stops.
///
/// The route is a route container of the game (the "NavigationPath" of the route guidance): its
/// children that carry a Spline are chained in driving order (see Follow). While it drives, a
/// keyboard controller type would overwrite its inputs, so it marks the truck as driven by a
/// computer (`AIController`) and gives the truck back as it found it when switched off.
class RouteFollower : public engine::Component {
public:
    /// One segment of the chain.
    struct Leg {
        std::string name;
        bool backwards = false; ///< driven from its last control point to its first
        float length = 0.0f; ///< metres along the curve
    };

    engine::ObjRef<engine::TruckController> truck;
    float cruiseKmh = 50.0f; ///< top speed on straight road
    float bendKmh = 12.0f; ///< never planned slower than this in a bend
    float lateralAcceleration = 1.0f; ///< m/s² allowed in a bend (a loaded rig leans early)
    float braking = 1.5f; ///< m/s² it plans to slow down with
    float lookAheadMin = 8.0f; ///< metres ahead it steers toward at a crawl
    float lookAheadMax = 24.0f; ///< ... and at most
    float lookAheadSeconds = 1.0f; ///< look-ahead grows with the speed by this many seconds
    float laneOffset = 1.75f; ///< metres right of the route's line (the centre line): the right lane
    float sampleSpacing = 2.0f; ///< metres between the points of the sampled path

    void Reflect(engine::Reflector& r) override;
    void OnInput() override;
    void OnDeactivate() override;

    /// Chains the segments of `route` in driving order: first the one whose driving start lies
    /// nearest `start`, then each time the unused one whose start lies nearest the end reached.
    /// Each is driven backwards when the route guidance says so (RouteGuidance::IsDrivenBackwards).
    /// The chain is sampled into the path followed from now on. False when there is no segment.
    bool Follow(const engine::Transform& route, const glm::vec3& start);
    /// Follows the polyline `points` (world positions, in driving order) instead.
    void FollowPath(std::vector<glm::vec3> points);

    const std::vector<Leg>& Legs() const { return legs; }
    /// The widest gap between the end of one leg and the start of the next, metres.
    float LargestGap() const { return largestGap; }
    const std::vector<glm::vec3>& Path() const { return points; }
    float PathLength() const { return along.empty() ? 0.0f : along.back(); }
    /// Metres of the path driven: where the truck's nearest point on it lies.
    float Travelled() const { return travelled; }
    /// Metres from the truck to the path's line at the last step.
    float OffPath() const { return offPath; }
    /// The speed it aimed at in the last step, km/h.
    float TargetKmh() const { return targetKmh; }
    /// Within a few metres of the path's end: it holds the brake from then on.
    bool Arrived() const;

private:
    engine::TruckController* Controller() const;
    glm::vec3 PointAt(float distance) const;
    glm::vec3 TangentAt(float distance) const;
    void Track(const glm::vec3& position);
    float PlanSpeed(float speed) const;
    void Measure(const engine::TruckController& controller);

    std::vector<Leg> legs;
    std::vector<glm::vec3> points;
    std::vector<float> along; ///< metres from the path's start to each point
    size_t cursor = 0; ///< index of the path point behind the truck
    float travelled = 0.0f;
    float offPath = 0.0f;
    float targetKmh = 0.0f;
    float largestGap = 0.0f;

    // The truck's steering geometry, measured from its wheels.
    bool measured = false;
    float wheelbase = 4.0f; ///< metres from the rear axles to the steered ones
    float rearAxle = 0.0f; ///< local z of the rear axles
    float maxSteerDegrees = 35.0f;

    engine::ObjRef<engine::TruckController> tookOver; ///< the truck whose AIController it set
};

} // namespace checks
