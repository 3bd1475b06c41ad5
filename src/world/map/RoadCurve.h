#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/spline/CatmullRomSegment.h"

namespace game {

/// The smooth centre line of a road: the centripetal Catmull-Rom curve through its points, with
/// the open ends carried on straight, exactly as engine::Spline draws the same points. Lengths
/// and distances are metres along the curve, so road lengths, tunnel stretches and route
/// lengths agree with the splines the route is drawn with.
class RoadCurve {
public:
    explicit RoadCurve(const std::vector<glm::vec3>& points);

    /// Metres from the first point to the last along the curve; 0 with fewer than two distinct points.
    double Length() const { return totalLength; }
    /// The point `distance` metres along the curve (clamped to the ends).
    glm::vec3 PositionAt(double distance) const;
    /// Unit direction of travel `distance` metres along; +z when the curve has no length.
    glm::vec3 TangentAt(double distance) const;

private:
    struct Piece {
        engine::CatmullRomSegment curve;
        double start = 0.0;
        double length = 0.0;
    };
    /// The piece holding `distance` and the curve parameter u within it.
    const Piece* Locate(double distance, double& u) const;

    std::vector<Piece> pieces;
    glm::vec3 single { 0.0f }; ///< the only point, when there are no pieces
    double totalLength = 0.0;
};

} // namespace game
