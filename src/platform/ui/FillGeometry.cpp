/*
 * Works out which part of a filled image shows. Radial360 gathers the rim points inside the sweep
 * on a [-1, 1] square, sorts them by swept angle and maps them to 0..1, while Linear cuts a
 * rectangle down.
 */
#include "platform/ui/FillGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace engine {

namespace {

constexpr float kTurn = 2.0f * Math::kPi;

/// The point where a ray from the centre of [-1, 1]² at `angle` leaves the square.
glm::vec2 Rim(float angle)
{
    glm::vec2 direction(std::cos(angle), std::sin(angle));
    return direction / std::max(std::abs(direction.x), std::abs(direction.y));
}

glm::vec2 ToFraction(glm::vec2 square) { return (square + 1.0f) * 0.5f; }

} // namespace

std::vector<glm::vec2> FillGeometry::Radial360(float amount, int origin, bool clockwise)
{
    // Written as a negation so that NaN also gives an empty fan.
    if (!(amount > 0.0f)) return {};
    if (amount >= 1.0f) return { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 } };
    static const float kStart[4] = { -0.5f * Math::kPi, 0.0f, 0.5f * Math::kPi, Math::kPi };
    float start = kStart[std::clamp(origin, 0, 3)];
    float sweep = amount * kTurn;
    float sign = clockwise ? -1.0f : 1.0f;

    std::vector<std::pair<float, glm::vec2>> rim; // (angle swept from the start, point)
    rim.emplace_back(0.0f, Rim(start));
    for (int corner = 0; corner < 4; ++corner) {
        float angle = 0.25f * Math::kPi + corner * 0.5f * Math::kPi;
        // Two turns are added because fmod keeps the sign of its argument. Clockwise from the
        // bottom, the 225° corner gives -315 + 720 = 405, so 45° swept; an amount of 0.25 sweeps
        // 90° and includes it.
        float swept = std::fmod(sign * (angle - start) + 2.0f * kTurn, kTurn);
        if (swept > 1e-6f && swept < sweep) rim.emplace_back(swept, Rim(angle));
    }
    rim.emplace_back(sweep, Rim(start + sign * sweep));
    std::sort(rim.begin(), rim.end(), [](auto& a, auto& b) { return a.first < b.first; });

    std::vector<glm::vec2> fan { { 0.5f, 0.5f } };
    for (auto& [swept, point] : rim)
        fan.push_back(ToFraction(point));
    return fan;
}

Rect FillGeometry::Linear(float amount, bool horizontal, int origin)
{
    float a = std::clamp(std::isnan(amount) ? 0.0f : amount, 0.0f, 1.0f);
    // An amount of 0.25 from origin 1 starts at 0.75; any other origin starts at 0.
    float start = origin == 1 ? 1.0f - a : 0.0f;
    return horizontal ? Rect { start, 0.0f, a, 1.0f } : Rect { 0.0f, start, 1.0f, a };
}

} // namespace engine
