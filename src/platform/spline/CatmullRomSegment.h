#pragma once

#include <glm/glm.hpp>

namespace engine {

/// One piece of a centripetal Catmull-Rom curve: the part from p1 to p2 of the curve through
/// p0, p1, p2, p3, held as a cubic in u (0 at p1, 1 at p2). Centripetal knots (alpha 0.5) keep
/// the curve free of cusps and loops even where control points bunch up (Yuksel et al. 2011).
class CatmullRomSegment {
public:
    CatmullRomSegment() = default;
    /// p1 and p2 must differ; p0 and p3 must differ from their neighbours.
    CatmullRomSegment(const glm::dvec3& p0, const glm::dvec3& p1, const glm::dvec3& p2, const glm::dvec3& p3);

    glm::dvec3 Position(double u) const { return ((a * u + b) * u + c) * u + d; }
    /// dPosition/du.
    glm::dvec3 Derivative(double u) const { return (3.0 * a * u + 2.0 * b) * u + c; }
    /// Arc length from u0 to u1 (0 <= u0 <= u1 <= 1), by adaptive Gauss-Legendre quadrature.
    double Length(double u0 = 0.0, double u1 = 1.0) const;

private:
    double GaussLegendre(double u0, double u1) const;
    double Adaptive(double u0, double u1, double whole, int depth) const;

    glm::dvec3 a { 0.0 }, b { 0.0 }, c { 0.0 }, d { 0.0 };
};

} // namespace engine
