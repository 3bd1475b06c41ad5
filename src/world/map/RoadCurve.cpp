/*
 * The constructor turns the points into a row of curve pieces, each storing where it starts along
 * the road and how long it is. Position and tangent queries both go through Locate, which picks
 * the piece by distance and then searches for the curve parameter, because that parameter does not
 * advance evenly with metres.
 */
#include "world/map/RoadCurve.h"

#include <algorithm>

namespace game {

namespace {
// Points closer than this are one point, as the spline treats them.
constexpr double kSamePlace = 1e-4;
} // namespace

RoadCurve::RoadCurve(const std::vector<glm::vec3>& points)
{
    std::vector<glm::dvec3> knots;
    knots.reserve(points.size());
    for (const glm::vec3& point : points) {
        glm::dvec3 p(point);
        // The comparison is with the last knot kept, so a run of near-equal points collapses to
        // its first and no piece has coincident ends.
        if (knots.empty() || glm::distance(knots.back(), p) > kSamePlace) knots.push_back(p);
    }
    if (!knots.empty()) single = glm::vec3(knots.front());
    const size_t n = knots.size();
    if (n < 2) return;
    pieces.reserve(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        // A missing neighbour is mirrored through the end knot: knots at 0 and 10 get outer ones
        // at -10 and 20.
        glm::dvec3 p0 = i > 0 ? knots[i - 1] : 2.0 * knots[0] - knots[1];
        glm::dvec3 p3 = i + 2 < n ? knots[i + 2] : 2.0 * knots[n - 1] - knots[n - 2];
        Piece piece;
        piece.curve = engine::CatmullRomSegment(p0, knots[i], knots[i + 1], p3);
        piece.start = totalLength;
        piece.length = piece.curve.Length();
        totalLength += piece.length;
        pieces.push_back(piece);
    }
}

const RoadCurve::Piece* RoadCurve::Locate(double distance, double& u) const
{
    if (pieces.empty()) return nullptr;
    distance = std::clamp(distance, 0.0, totalLength);
    // Finds the first piece ending beyond the distance. With pieces of 30 m and 50 m, 30 falls in
    // the second; 80 matches none and takes the last piece.
    auto it = std::upper_bound(pieces.begin(), pieces.end(), distance,
        [](double d, const Piece& piece) { return d < piece.start + piece.length; });
    const Piece& piece = it == pieces.end() ? pieces.back() : *it;
    double within = std::clamp(distance - piece.start, 0.0, piece.length);
    // Invert the arc length by bisection: accurate to a millimetre on pieces of 100 m.
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 30 && piece.length > 0.0; ++i) {
        double mid = 0.5 * (lo + hi);
        if (piece.curve.Length(0.0, mid) < within)
            lo = mid;
        else
            hi = mid;
    }
    u = piece.length > 0.0 ? 0.5 * (lo + hi) : 0.0;
    return &piece;
}

glm::vec3 RoadCurve::PositionAt(double distance) const
{
    double u = 0.0;
    const Piece* piece = Locate(distance, u);
    return piece ? glm::vec3(piece->curve.Position(u)) : single;
}

glm::vec3 RoadCurve::TangentAt(double distance) const
{
    double u = 0.0;
    const Piece* piece = Locate(distance, u);
    if (!piece) return { 0.0f, 0.0f, 1.0f };
    glm::dvec3 d = piece->curve.Derivative(u);
    double length = glm::length(d);
    return length > 0.0 ? glm::vec3(d / length) : glm::vec3(0.0f, 0.0f, 1.0f);
}

} // namespace game
