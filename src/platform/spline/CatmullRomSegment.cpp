/*
 * Turns four control points into one cubic and measures arc length along it. The constructor works
 * out the coefficients; Length then compares one quadrature over a range with the sum over its two
 * halves, and splits further until they agree.
 */
#include "platform/spline/CatmullRomSegment.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kMaxDepth = 16;
constexpr double kRelativeTolerance = 1e-10;

// 5-point Gauss-Legendre nodes and weights on [-1, 1] (Abramowitz and Stegun 25.4.30).
constexpr double kNodes[5] = { 0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640, 0.9061798459386640 };
constexpr double kWeights[5]
    = { 0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891, 0.2369268850561891 };

} // namespace

CatmullRomSegment::CatmullRomSegment(
    const glm::dvec3& p0, const glm::dvec3& p1, const glm::dvec3& p2, const glm::dvec3& p3)
{
    // Knot intervals |pi+1 - pi|^0.5, then the Hermite tangents of the non-uniform curve.
    double dt0 = std::sqrt(glm::length(p1 - p0));
    double dt1 = std::sqrt(glm::length(p2 - p1));
    double dt2 = std::sqrt(glm::length(p3 - p2));
    // Scaling by dt1 below turns the tangents from knot time to u. Points 1 apart on a line give
    // intervals of 1 and tangents of 1, so a and b vanish and the speed is constant. Equal
    // neighbours would divide by zero here.
    glm::dvec3 m1 = (p1 - p0) / dt0 - (p2 - p0) / (dt0 + dt1) + (p2 - p1) / dt1;
    glm::dvec3 m2 = (p2 - p1) / dt1 - (p3 - p1) / (dt1 + dt2) + (p3 - p2) / dt2;
    m1 *= dt1;
    m2 *= dt1;
    a = 2.0 * p1 - 2.0 * p2 + m1 + m2;
    b = -3.0 * p1 + 3.0 * p2 - 2.0 * m1 - m2;
    c = m1;
    d = p1;
}

double CatmullRomSegment::Length(double u0, double u1) const
{
    if (u1 <= u0) return 0.0;
    return Adaptive(u0, u1, GaussLegendre(u0, u1), 0);
}

double CatmullRomSegment::GaussLegendre(double u0, double u1) const
{
    double half = 0.5 * (u1 - u0);
    double mid = 0.5 * (u1 + u0);
    double sum = 0.0;
    for (int i = 0; i < 5; ++i)
        sum += kWeights[i] * glm::length(Derivative(mid + half * kNodes[i]));
    return sum * half;
}

double CatmullRomSegment::Adaptive(double u0, double u1, double whole, int depth) const
{
    double mid = 0.5 * (u0 + u1);
    double left = GaussLegendre(u0, mid);
    double right = GaussLegendre(mid, u1);
    double split = left + right;
    // The floor of 1e-12 keeps near-zero lengths from being split for rounding noise. The depth
    // cap ends the recursion even if the values never agree, as with NaN.
    if (depth >= kMaxDepth || std::abs(split - whole) <= kRelativeTolerance * std::max(split, 1e-12)) return split;
    return Adaptive(u0, mid, left, depth + 1) + Adaptive(mid, u1, right, depth + 1);
}

} // namespace engine
