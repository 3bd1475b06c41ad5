/*
 * Turns a spline or a list of points into a polyline that can be looked up by distance, and
 * answers how near a world point lies to it. Build samples the spline and hands the points to
 * BuildFromPoints, which fills the points, their start distances, the overall box and the boxes
 * round runs of pieces together. Lookups by distance go through Wrap and then Locate; lookups by
 * position go through ForNearPieces. All of them rest on those tables matching the points, so the
 * points change only in BuildFromPoints and Clear.
 */
#include "platform/traffic/LanePath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Math.h"
#include "platform/spline/Spline.h"

namespace engine {

namespace {

constexpr int kMostSamples = 20000;

// Projects the point on the line through a and b and holds the share to 0..1, so beyond an end the
// distance is to that end. A piece without length counts as the point a.
float DistanceToPiece(const glm::vec3& point, const glm::vec3& a, const glm::vec3& b, float& share)
{
    glm::vec3 along = b - a;
    float lengthSquared = glm::dot(along, along);
    share = lengthSquared > 0.0f ? Math::Clamp01(glm::dot(point - a, along) / lengthSquared) : 0.0f;
    return glm::distance(point, a + along * share);
}

} // namespace

void LanePath::Build(const Spline& spline, float offset, bool reverse, float spacing)
{
    float length = spline.Length();
    if (!(length > 0.0f) || !(spacing > 0.0f)) {
        Clear();
        return;
    }
    bool loop = spline.closed;
    // A length of 10.4 m at 1 m spacing gives 11 pieces: 12 points on an open path, but 11 on a
    // loop, whose last piece runs back to the first point. Above kMostSamples pieces the spacing
    // grows instead of the count.
    int pieces = static_cast<int>(std::clamp(std::ceil(length / spacing), 2.0f, static_cast<float>(kMostSamples)));
    int count = loop ? pieces : pieces + 1;
    // The right of the direction of travel; a reverse lane travels the other way, so its right
    // is the spline's left.
    float side = reverse ? -offset : offset;
    std::vector<glm::vec3> sampled;
    sampled.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(pieces);
        glm::vec3 tangent = spline.WorldTangentAt(t);
        // Up cross tangent: heading +z gives +x as the right. Dropping y keeps the sideways shift
        // level on a slope, and a vertical tangent, which has no level right, falls back to +x.
        glm::vec3 right = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), tangent);
        right.y = 0.0f;
        right = glm::dot(right, right) > 1e-8f ? glm::normalize(right) : glm::vec3(1.0f, 0.0f, 0.0f);
        sampled.push_back(spline.WorldPositionAt(t) + right * side);
    }
    if (reverse) std::reverse(sampled.begin(), sampled.end());
    BuildFromPoints(std::move(sampled), loop);
}

void LanePath::BuildFromPoints(std::vector<glm::vec3> input, bool isClosed)
{
    Clear();
    for (const glm::vec3& point : input)
        if (points.empty() || glm::distance(points.back(), point) > 1e-4f) points.push_back(point);
    // A closed input that repeats its first point at the end would otherwise get a closing piece
    // of no length.
    if (isClosed && points.size() > 2 && glm::distance(points.back(), points.front()) <= 1e-4f) points.pop_back();
    if (points.size() < 2) {
        Clear();
        return;
    }
    // Two points cannot enclose anything, so they stay an open path even when a closed one was
    // asked for.
    closed = isClosed && points.size() > 2;
    starts.resize(points.size());
    float running = 0.0f;
    lowCorner = highCorner = points.front();
    for (size_t i = 0; i < points.size(); ++i) {
        starts[i] = running;
        if (i + 1 < points.size()) running += glm::distance(points[i], points[i + 1]);
        lowCorner = glm::min(lowCorner, points[i]);
        highCorner = glm::max(highCorner, points[i]);
    }
    if (closed) running += glm::distance(points.back(), points.front());
    totalLength = running;
    for (size_t first = 0; first < PieceCount(); first += kChunk) {
        Chunk chunk { points[first], points[first] };
        for (size_t piece = first; piece < std::min(first + kChunk, PieceCount()); ++piece) {
            chunk.low = glm::min(chunk.low, glm::min(points[piece], PieceEnd(piece)));
            chunk.high = glm::max(chunk.high, glm::max(points[piece], PieceEnd(piece)));
        }
        chunks.push_back(chunk);
    }
}

template <class Visit, class Best> void LanePath::ForNearPieces(const glm::vec3& world, Best best, Visit visit) const
{
    // A margin over the box's distance keeps a piece that rounding would put a hair nearer.
    constexpr float kMargin = 1e-3f;
    for (size_t c = 0; c < chunks.size(); ++c) {
        const glm::vec3 nearest = glm::clamp(world, chunks[c].low, chunks[c].high);
        // The box distance is a lower bound for every piece in the run, so a run beyond the best
        // so far cannot improve on it.
        if (glm::distance(nearest, world) > best() + kMargin) continue;
        const size_t first = c * kChunk;
        for (size_t piece = first; piece < std::min(first + kChunk, PieceCount()); ++piece)
            visit(piece);
    }
}

void LanePath::Clear()
{
    points.clear();
    starts.clear();
    closed = false;
    totalLength = 0.0f;
    lowCorner = highCorner = glm::vec3(0.0f);
    chunks.clear();
}

float LanePath::Wrap(float distance) const
{
    if (!std::isfinite(distance)) return 0.0f;
    return closed ? Math::Repeat(distance, totalLength) : std::clamp(distance, 0.0f, totalLength);
}

// Finds the last start at or before the distance. With starts 0, 1, 2 on an open path, 1.5 gives
// piece 1 and share 0.5; the end, 2, would give index 2, which is no piece, so it is held to piece
// 1 with share 1. The path must not be empty, since PieceCount() would wrap round; callers test
// Empty() first.
size_t LanePath::Locate(float distance, float& share) const
{
    auto after = std::upper_bound(starts.begin(), starts.end(), distance);
    size_t piece = after == starts.begin() ? 0 : static_cast<size_t>(after - starts.begin()) - 1;
    piece = std::min(piece, PieceCount() - 1);
    float end = piece + 1 < starts.size() ? starts[piece + 1] : totalLength;
    float span = end - starts[piece];
    share = span > 0.0f ? Math::Clamp01((distance - starts[piece]) / span) : 0.0f;
    return piece;
}

glm::vec3 LanePath::PositionAt(float distance) const
{
    if (points.empty()) return glm::vec3(0.0f);
    if (Empty()) return points.front();
    float share = 0.0f;
    size_t piece = Locate(Wrap(distance), share);
    return glm::mix(points[piece], PieceEnd(piece), share);
}

glm::vec3 LanePath::TangentAt(float distance) const
{
    if (Empty()) return glm::vec3(0.0f, 0.0f, 1.0f);
    float share = 0.0f;
    size_t piece = Locate(Wrap(distance), share);
    glm::vec3 along = PieceEnd(piece) - points[piece];
    return glm::dot(along, along) > 0.0f ? glm::normalize(along) : glm::vec3(0.0f, 0.0f, 1.0f);
}

float LanePath::NearestDistance(const glm::vec3& world) const
{
    if (Empty()) return 0.0f;
    float best = std::numeric_limits<float>::infinity();
    float bestDistance = 0.0f;
    ForNearPieces(
        world, [&] { return best; },
        [&](size_t piece) {
            float share = 0.0f;
            float away = DistanceToPiece(world, points[piece], PieceEnd(piece), share);
            // The strict test keeps the earliest piece when two are equally near, such as at the
            // point they share.
            if (away < best) {
                best = away;
                bestDistance = starts[piece] + share * glm::distance(points[piece], PieceEnd(piece));
            }
        });
    return bestDistance;
}

float LanePath::DistanceFrom(const glm::vec3& world) const
{
    if (points.empty()) return std::numeric_limits<float>::infinity();
    if (Empty()) return glm::distance(world, points.front());
    float best = std::numeric_limits<float>::infinity();
    ForNearPieces(
        world, [&] { return best; },
        [&](size_t piece) {
            float share = 0.0f;
            best = std::min(best, DistanceToPiece(world, points[piece], PieceEnd(piece), share));
        });
    return best;
}

// Counts whole pieces by their middles rather than cutting them at the ball, so the result is
// exact only to about a piece at each crossing. Here the limit given to ForNearPieces is the fixed
// radius, not a falling best.
float LanePath::LengthWithin(const glm::vec3& centre, float radius) const
{
    if (Empty() || !MayReach(centre, radius)) return 0.0f;
    float total = 0.0f;
    float radiusSquared = radius * radius;
    // A run whose box lies beyond the ball holds no piece whose middle lies in it.
    ForNearPieces(
        centre, [radius] { return radius; },
        [&](size_t piece) {
            glm::vec3 middle = (points[piece] + PieceEnd(piece)) * 0.5f;
            glm::vec3 away = middle - centre;
            if (glm::dot(away, away) <= radiusSquared) total += glm::distance(points[piece], PieceEnd(piece));
        });
    return total;
}

bool LanePath::MayReach(const glm::vec3& centre, float radius) const
{
    if (points.empty()) return false;
    glm::vec3 nearest = glm::clamp(centre, lowCorner, highCorner);
    return glm::distance(nearest, centre) <= radius;
}

} // namespace engine
