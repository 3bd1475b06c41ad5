#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Spline;

/// The centre line of one lane in world space: a polyline of points about a metre apart with
/// the distance along it, so that vehicles are placed by distance without solving the curve.
/// Distances run from 0 at the start to Length(); a closed path wraps them, an open one holds
/// them at its ends.
class LanePath {
public:
    /// Samples `spline` in world space, shifted `offset` metres to the right of the direction
    /// of travel (which runs against the spline when `reverse` is set), about every `spacing`
    /// metres. A spline without length gives an empty path.
    void Build(const Spline& spline, float offset, bool reverse, float spacing = 1.0f);
    /// The path through `points` in order; `closed` joins the last to the first.
    void BuildFromPoints(std::vector<glm::vec3> points, bool closed);
    void Clear();

    bool Empty() const { return points.size() < 2; }
    bool Closed() const { return closed; }
    float Length() const { return totalLength; }
    size_t PointCount() const { return points.size(); }

    /// The point at `distance` metres along the path.
    glm::vec3 PositionAt(float distance) const;
    /// Unit direction of travel at `distance`; +z for an empty path.
    glm::vec3 TangentAt(float distance) const;
    /// Distance along the path of the point nearest to `world`.
    float NearestDistance(const glm::vec3& world) const;
    /// How far `world` lies from the path, metres.
    float DistanceFrom(const glm::vec3& world) const;
    /// Metres of the path inside the ball of `radius` about `centre`.
    float LengthWithin(const glm::vec3& centre, float radius) const;
    /// Whether any part of the path may lie within `radius` of `centre` (a box test).
    bool MayReach(const glm::vec3& centre, float radius) const;

private:
    /// Index of the piece that holds `distance` (already wrapped or held) and the share along it.
    size_t Locate(float distance, float& share) const;
    float Wrap(float distance) const;
    size_t PieceCount() const { return closed ? points.size() : points.size() - 1; }
    const glm::vec3& PieceEnd(size_t piece) const { return points[(piece + 1) % points.size()]; }

    std::vector<glm::vec3> points;
    std::vector<float> starts; ///< distance of each point from the start
    bool closed = false;
    float totalLength = 0.0f;
    glm::vec3 lowCorner { 0.0f };
    glm::vec3 highCorner { 0.0f };

    /// The pieces in runs of kChunk, each with the box round it: a distance query skips every
    /// run whose box lies further than the nearest piece found so far, so a long highway lane
    /// costs a few dozen box tests instead of thousands of piece tests.
    static constexpr size_t kChunk = 16;
    struct Chunk {
        glm::vec3 low { 0.0f };
        glm::vec3 high { 0.0f };
    };
    std::vector<Chunk> chunks;
    /// Calls `visit(piece)` for the pieces of every run that may hold one nearer `world` than
    /// `best()` (re-read as it falls), in piece order.
    template <class Visit, class Best> void ForNearPieces(const glm::vec3& world, Best best, Visit visit) const;
};

} // namespace engine
