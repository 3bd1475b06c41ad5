/*
 * Builds a curve from the child objects' local positions and answers queries by distance along it.
 * Public queries first call EnsureBuilt, directly or through another query, which compares the
 * children with the cached positions and rebuilds on a difference. Rebuild makes the distinct
 * knots, the cubic pieces and a table of lengths for each piece. Locate uses those tables to turn
 * a parameter into a piece and its u, and DistanceAt goes the other way for the nearest-point
 * search. The cache is mutable and has no lock, so even const queries may write to it.
 */
#include "platform/spline/Spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Math.h"
#include "platform/scene/Reflector.h"
#include "platform/spline/SplineGenerator.h"

namespace engine {

REGISTER_COMPONENT(Spline)

namespace {

constexpr double kSamePlace = 1e-5; ///< control points closer than this count as one
// Each step keeps about 0.618 of the window, so 40 steps shrink the widest one, 3/16 in u, to
// about 1e-9.
constexpr int kGoldenSteps = 40;
const glm::vec3 kUp { 0.0f, 1.0f, 0.0f };

double DistanceSquared(const glm::dvec3& a, const glm::dvec3& b)
{
    glm::dvec3 d = a - b;
    return glm::dot(d, d);
}

} // namespace

void Spline::Reflect(Reflector& r) { r.Field("closed", closed); }

// Queries and point indices both depend on this filter. A child being destroyed stops counting at
// once, so the curve closes up without waiting for the object to go.
bool Spline::IsControlPoint(const Transform& child)
{
    const GameObject& object = child.gameObject();
    return !object.IsDestroying() && !object.Get<SplineGenerator>();
}

std::vector<Transform*> Spline::CollectPoints() const
{
    std::vector<Transform*> points;
    for (Transform* child : transform().Children())
        if (IsControlPoint(*child)) points.push_back(child);
    return points;
}

void Spline::EnsureBuilt() const
{
    // Queries come often; compare in place and collect only when something changed.
    bool same = built && cachedClosed == closed;
    size_t index = 0;
    for (Transform* child : transform().Children()) {
        if (!same) break;
        if (!IsControlPoint(*child)) continue;
        // The comparison is exact, so the smallest move triggers a rebuild. The index test catches
        // added points; removed ones at the end show up in the count check after the loop.
        same = index < cachedPoints.size() && child->localPosition() == cachedPoints[index];
        ++index;
    }
    if (same && index == cachedPoints.size()) return;
    std::vector<glm::vec3> positions;
    for (Transform* point : CollectPoints())
        positions.push_back(point->localPosition());
    Rebuild(positions);
}

void Spline::Rebuild(const std::vector<glm::vec3>& positions) const
{
    cachedPoints = positions;
    cachedClosed = closed;
    built = true;
    // Counted before the early return below, so a change that leaves no curve is noticed by users
    // of Revision too.
    ++revision;

    knots.clear();
    pointToKnot.clear();
    for (const glm::vec3& position : positions) {
        glm::dvec3 p(position);
        // Compares with the last kept knot, not the previous point, so a run of tiny steps still
        // yields a new knot once it has moved far enough. Points A, A, B give knots A, B and
        // pointToKnot 0, 0, 1.
        if (knots.empty() || DistanceSquared(knots.back(), p) > kSamePlace * kSamePlace) knots.push_back(p);
        pointToKnot.push_back(knots.size() - 1);
    }
    // A closed path whose last point repeats the first would get a closing piece of almost no
    // length, and the segment's constructor divides by the root of that length. The repeated knot
    // is dropped and its control points are mapped to knot 0. Points A, B, C, A thus give three
    // knots and three pieces.
    if (closed && knots.size() > 2 && DistanceSquared(knots.back(), knots.front()) <= kSamePlace * kSamePlace) {
        size_t last = knots.size() - 1;
        knots.pop_back();
        for (size_t& knot : pointToKnot)
            if (knot == last) knot = 0;
    }

    segments.clear();
    totalLength = 0.0;
    const size_t n = knots.size();
    if (n < 2) return;
    // Four knots make three pieces when open and four when closed, the fourth running from the
    // last knot back to the first.
    const size_t count = closed ? n : n - 1;
    segments.resize(count);
    for (size_t i = 0; i < count; ++i) {
        glm::dvec3 p1 = knots[i];
        glm::dvec3 p2 = knots[(i + 1) % n];
        glm::dvec3 p0, p3;
        if (closed) {
            p0 = knots[(i + n - 1) % n];
            p3 = knots[(i + 2) % n];
        } else {
            // The open ends carry on straight: mirror the neighbour through the end point.
            p0 = i > 0 ? knots[i - 1] : 2.0 * knots[0] - knots[1];
            p3 = i + 2 < n ? knots[i + 2] : 2.0 * knots[n - 1] - knots[n - 2];
        }
        Segment& segment = segments[i];
        segment.curve = CatmullRomSegment(p0, p1, p2, p3);
        segment.start = totalLength;
        segment.sampleLength[0] = 0.0;
        segment.samplePosition[0] = p1;
        // Adds up the arc length at 17 evenly spaced values of u. Equal steps in u are not equal
        // distances, so Locate needs this table for its first guess, and the chords between the
        // positions serve the nearest-point search.
        for (int j = 1; j <= kSamplesPerSegment; ++j) {
            double u0 = static_cast<double>(j - 1) / kSamplesPerSegment;
            double u1 = static_cast<double>(j) / kSamplesPerSegment;
            segment.sampleLength[j] = segment.sampleLength[j - 1] + segment.curve.Length(u0, u1);
            segment.samplePosition[j] = segment.curve.Position(u1);
        }
        segment.length = segment.sampleLength[kSamplesPerSegment];
        totalLength += segment.length;
    }
}

float Spline::Length() const
{
    EnsureBuilt();
    return static_cast<float>(totalLength);
}

size_t Spline::ControlPointCount() const { return CollectPoints().size(); }

Transform* Spline::ControlPoint(size_t index) const
{
    std::vector<Transform*> points = CollectPoints();
    return index < points.size() ? points[index] : nullptr;
}

size_t Spline::SegmentCount() const
{
    EnsureBuilt();
    return segments.size();
}

float Spline::SegmentLength(size_t segment) const
{
    EnsureBuilt();
    return segment < segments.size() ? static_cast<float>(segments[segment].length) : 0.0f;
}

float Spline::ControlPointParameter(size_t index) const
{
    EnsureBuilt();
    if (index >= pointToKnot.size() || totalLength <= 0.0) return 0.0f;
    size_t knot = pointToKnot[index];
    // The last knot of an open spline starts no piece, so it takes the full length. Pieces of
    // length 3 and 1 give parameters 0, 0.75 and 1. On a closed spline a final point that repeats
    // the first maps to knot 0 and gives 0.
    double distance = knot < segments.size() ? segments[knot].start : totalLength;
    return static_cast<float>(distance / totalLength);
}

// Reads the cache as it stands, so the caller must have run EnsureBuilt. Without segments it
// returns the default location, which must not be used as an index.
Spline::Location Spline::Locate(float t) const
{
    Location location;
    if (segments.empty()) return location;
    double parameter = t;
    // Must come before the wrap: infinity minus its floor is NaN, which would spoil the searches
    // below.
    if (!std::isfinite(parameter)) parameter = 0.0;
    // Wrapping turns 2.25 into 0.25 and -0.25 into 0.75. Exactly 1 is kept, so it lands at the end
    // of the last piece, while 2 wraps to 0.
    if (closed)
        parameter = parameter == 1.0 ? 1.0 : parameter - std::floor(parameter);
    else
        parameter = std::clamp(parameter, 0.0, 1.0);
    double s = parameter * totalLength;

    // Finds the first piece that starts beyond s and steps back one. With starts 0, 3 and 5, a
    // distance of 3 gives piece 1, so a joint belongs to the piece that begins there.
    auto after = std::upper_bound(
        segments.begin(), segments.end(), s, [](double value, const Segment& seg) { return value < seg.start; });
    location.segment = after == segments.begin() ? 0 : static_cast<size_t>(after - segments.begin()) - 1;
    const Segment& segment = segments[location.segment];
    double local = std::clamp(s - segment.start, 0.0, segment.length);

    const double* first = segment.sampleLength;
    const double* last = segment.sampleLength + kSamplesPerSegment + 1;
    int j = static_cast<int>(std::upper_bound(first, last, local) - first) - 1;
    // At the very end of a piece the search yields 16, which has no sample after it. Clamping to
    // 15 keeps j + 1 inside the table, and the fraction then comes out as 1.
    j = std::clamp(j, 0, kSamplesPerSegment - 1);
    double span = segment.sampleLength[j + 1] - segment.sampleLength[j];
    double fraction = span > 0.0 ? (local - segment.sampleLength[j]) / span : 0.0;
    double uLow = static_cast<double>(j) / kSamplesPerSegment;
    double uHigh = static_cast<double>(j + 1) / kSamplesPerSegment;
    double u = uLow + fraction * (uHigh - uLow);
    // Newton on the arc length: length(uLow, u) = local - sampleLength[j].
    for (int step = 0; step < 4; ++step) {
        double along = u >= uLow ? segment.curve.Length(uLow, u) : -segment.curve.Length(u, uLow);
        double error = segment.sampleLength[j] + along - local;
        double speed = glm::length(segment.curve.Derivative(u));
        // Stops on a near-zero speed, which would blow up the division below, or once the distance
        // is close enough.
        if (speed < 1e-12 || std::abs(error) < 1e-12) break;
        // Speed is the rate at which arc length grows with u, so error / speed is the Newton step.
        // The clamp holds u within the table interval known to contain the answer.
        u = std::clamp(u - error / speed, uLow, uHigh);
    }
    location.u = u;
    return location;
}

// The inverse of Locate: start of the piece, plus the table entry below u, plus the integrated
// rest. For u = 0.53 that is entry 8 and the length from 0.5 to 0.53. The piece must exist.
double Spline::DistanceAt(const Location& location) const
{
    const Segment& segment = segments[location.segment];
    int j = std::clamp(static_cast<int>(location.u * kSamplesPerSegment), 0, kSamplesPerSegment - 1);
    double uLow = static_cast<double>(j) / kSamplesPerSegment;
    return segment.start + segment.sampleLength[j] + segment.curve.Length(uLow, location.u);
}

glm::vec3 Spline::PositionAt(float t) const
{
    EnsureBuilt();
    // With no piece to follow, the single distinct point stands for the whole path; with no points
    // at all the result is the local origin.
    if (segments.empty()) return knots.empty() ? glm::vec3(0.0f) : glm::vec3(knots.front());
    Location location = Locate(t);
    return glm::vec3(segments[location.segment].curve.Position(location.u));
}

glm::vec3 Spline::TangentAt(float t) const
{
    EnsureBuilt();
    if (segments.empty()) return { 0.0f, 0.0f, 1.0f };
    Location location = Locate(t);
    glm::dvec3 derivative = segments[location.segment].curve.Derivative(location.u);
    double speed = glm::length(derivative);
    if (speed < 1e-12) return { 0.0f, 0.0f, 1.0f };
    return glm::vec3(derivative / speed);
}

glm::quat Spline::OrientationAt(float t) const { return Math::LookRotation(TangentAt(t), kUp); }

glm::vec3 Spline::WorldPositionAt(float t) const { return transform().TransformPoint(PositionAt(t)); }

glm::vec3 Spline::WorldTangentAt(float t) const
{
    glm::vec3 direction = transform().TransformDirection(TangentAt(t));
    // Normalised again so the result has unit length whatever the object's transform did to it.
    float length = glm::length(direction);
    return length > 1e-12f ? direction / length : glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::quat Spline::WorldOrientationAt(float t) const { return Math::LookRotation(WorldTangentAt(t), kUp); }

double Spline::RefineNearest(
    size_t segmentIndex, double u0, double u1, const glm::dvec3& target, double& bestDistance) const
{
    // Golden-section search of the squared distance over [u0, u1].
    const CatmullRomSegment& curve = segments[segmentIndex].curve;
    constexpr double kRatio = 0.6180339887498949;
    double a = u0;
    double b = u1;
    double c = b - kRatio * (b - a);
    double d = a + kRatio * (b - a);
    double fc = DistanceSquared(curve.Position(c), target);
    double fd = DistanceSquared(curve.Position(d), target);
    for (int step = 0; step < kGoldenSteps; ++step) {
        // The golden ratio lets one inner point be reused, so each step needs a single new
        // evaluation. On [0, 1] the points are 0.382 and 0.618; if the first is nearer, the window
        // becomes [0, 0.618] and 0.382 is already its upper inner point. This finds the minimum
        // when the distance has one dip in the window, hence the narrow window from the caller.
        if (fc < fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - kRatio * (b - a);
            fc = DistanceSquared(curve.Position(c), target);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + kRatio * (b - a);
            fd = DistanceSquared(curve.Position(d), target);
        }
    }
    double u = 0.5 * (a + b);
    // The ends of the window are candidates too: the search only narrows inside it.
    double best = DistanceSquared(curve.Position(u), target);
    for (double end : { u0, u1 }) {
        double distance = DistanceSquared(curve.Position(end), target);
        if (distance < best) {
            best = distance;
            u = end;
        }
    }
    bestDistance = best;
    return u;
}

float Spline::NearestParameter(const glm::vec3& localPosition) const
{
    EnsureBuilt();
    if (segments.empty() || totalLength <= 0.0) return 0.0f;
    glm::dvec3 target(localPosition);

    Location best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (size_t s = 0; s < segments.size(); ++s) {
        // Nearest chord of the sampled segment, then a fine search around it.
        const Segment& segment = segments[s];
        int bestChord = 0;
        double chordDistance = std::numeric_limits<double>::infinity();
        for (int j = 0; j < kSamplesPerSegment; ++j) {
            glm::dvec3 a = segment.samplePosition[j];
            glm::dvec3 ab = segment.samplePosition[j + 1] - a;
            double lengthSquared = glm::dot(ab, ab);
            // Projects the target onto the chord and clamps to its ends. A chord of zero length
            // counts as its first point, which avoids dividing by zero.
            double along = lengthSquared > 0.0 ? std::clamp(glm::dot(target - a, ab) / lengthSquared, 0.0, 1.0) : 0.0;
            double distance = DistanceSquared(a + along * ab, target);
            if (distance < chordDistance) {
                chordDistance = distance;
                bestChord = j;
            }
        }
        // Widens the window by one chord on each side, since the nearest point of the curve may
        // lie just past the end of the nearest chord. Chord 5 searches u from 4/16 to 7/16; chord
        // 0 stops at 0 and chord 15 at 1.
        double u0 = static_cast<double>(std::max(bestChord - 1, 0)) / kSamplesPerSegment;
        double u1 = static_cast<double>(std::min(bestChord + 2, kSamplesPerSegment)) / kSamplesPerSegment;
        double distance = 0.0;
        double u = RefineNearest(s, u0, u1, target, distance);
        // On equal distances the earlier piece wins. A NaN target never passes the test, so the
        // default location stays and the result is 0.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = { s, u };
        }
    }
    return static_cast<float>(std::clamp(DistanceAt(best) / totalLength, 0.0, 1.0));
}

float Spline::NearestParameterWorld(const glm::vec3& worldPosition) const
{
    return NearestParameter(transform().InverseTransformPoint(worldPosition));
}

glm::quat Spline::ControlPointOrientation(size_t index) const
{
    return WorldOrientationAt(ControlPointParameter(index));
}

bool Spline::OrientControlPoint(Transform& point) const
{
    std::vector<Transform*> points = CollectPoints();
    auto found = std::find(points.begin(), points.end(), &point);
    if (found == points.end()) return false;
    // The position in this list is also the index into pointToKnot, because both come from
    // CollectPoints in child order. Changing the filter or order in one place alone would turn
    // points to the wrong directions.
    point.SetRotation(ControlPointOrientation(static_cast<size_t>(found - points.begin())));
    return true;
}

void Spline::OrientControlPoints() const
{
    std::vector<Transform*> points = CollectPoints();
    for (size_t i = 0; i < points.size(); ++i)
        points[i]->SetRotation(ControlPointOrientation(i));
}

uint64_t Spline::Revision() const
{
    // Brings the cache up to date first; otherwise a moved point would stay unnoticed until some
    // other query ran.
    EnsureBuilt();
    return revision;
}

} // namespace engine
