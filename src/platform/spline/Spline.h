#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Component.h"
#include "platform/spline/CatmullRomSegment.h"

namespace engine {

/// A smooth path through control points: the object's children in order (first child = start,
/// last child = end), taken at their local positions, so the curve lives in this object's local
/// space. Children that carry a SplineGenerator are not control points. The curve is centripetal
/// Catmull-Rom through every point; its ends continue the first and last legs straight.
/// Consecutive points at the same place count once.
///
/// Parameters t run from 0 at the first control point to 1 at the last (back at the first for a
/// closed spline) in proportion to the length: t × Length() is the distance along the curve.
/// Lengths are in the spline's local units; the object's scale is not applied.
/// The curve follows its control points: any query after a point moved sees the new shape.
class Spline : public Component {
public:
    bool closed = false; ///< the last point joins the first again

    void Reflect(Reflector& r) override;

    /// Length of the whole curve.
    float Length() const;
    size_t ControlPointCount() const;
    /// The index-th control point, or null.
    Transform* ControlPoint(size_t index) const;
    /// Pieces of the curve between consecutive distinct control points (one more when closed);
    /// 0 with fewer than two distinct points.
    size_t SegmentCount() const;
    /// Length of the segment-th piece (0 past the end).
    float SegmentLength(size_t segment) const;
    /// Parameter of control point `index` (its distance from the start / Length()).
    float ControlPointParameter(size_t index) const;

    /// Point on the curve at parameter t (clamped to [0, 1], wrapped when closed), local space.
    glm::vec3 PositionAt(float t) const;
    /// Unit direction of travel at t, local space; +z when the curve has no length.
    glm::vec3 TangentAt(float t) const;
    /// Rotation whose +z is the tangent at t and whose +y is as near local +y as it can be.
    glm::quat OrientationAt(float t) const;

    glm::vec3 WorldPositionAt(float t) const;
    glm::vec3 WorldTangentAt(float t) const;
    /// Rotation whose +z is the world tangent at t and whose +y is as near world up as it can be.
    glm::quat WorldOrientationAt(float t) const;

    /// Parameter of the point of the curve nearest to `localPosition` (this object's local space).
    float NearestParameter(const glm::vec3& localPosition) const;
    float NearestParameterWorld(const glm::vec3& worldPosition) const;

    /// World rotation of the curve at a control point: +z along the direction of travel, +y up.
    glm::quat ControlPointOrientation(size_t index) const;
    /// Turns `point`, one of the control points, to ControlPointOrientation; false (and nothing
    /// changed) when it is not one of them.
    bool OrientControlPoint(Transform& point) const;
    /// Turns every control point to its ControlPointOrientation.
    void OrientControlPoints() const;

    /// Changes whenever the curve is rebuilt from moved, added or removed control points.
    uint64_t Revision() const;

private:
    static constexpr int kSamplesPerSegment = 16;

    struct Segment {
        CatmullRomSegment curve;
        double start = 0.0; ///< distance of its first point from the start of the curve
        double length = 0.0;
        double sampleLength[kSamplesPerSegment + 1] {}; ///< distance from the segment's start at u = i / samples
        glm::dvec3 samplePosition[kSamplesPerSegment + 1] {};
    };
    struct Location {
        size_t segment = 0;
        double u = 0.0;
    };

    static bool IsControlPoint(const Transform& child);
    void EnsureBuilt() const;
    std::vector<Transform*> CollectPoints() const;
    void Rebuild(const std::vector<glm::vec3>& positions) const;
    Location Locate(float t) const;
    double DistanceAt(const Location& location) const;
    double RefineNearest(size_t segment, double u0, double u1, const glm::dvec3& target, double& bestDistance) const;

    // The curve is a cache of the control points, rebuilt on demand by const queries.
    mutable std::vector<glm::vec3> cachedPoints;
    mutable std::vector<size_t> pointToKnot; ///< control point -> index of its distinct position
    mutable std::vector<glm::dvec3> knots; ///< distinct consecutive positions
    mutable std::vector<Segment> segments;
    mutable bool cachedClosed = false;
    mutable bool built = false;
    mutable double totalLength = 0.0;
    mutable uint64_t revision = 0;
};

} // namespace engine
