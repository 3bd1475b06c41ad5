/*
 * Paints the dashboard readouts' pictures and registers them as sprites, once per engine context.
 * Register runs the drawing functions in turn, and each of them registers its own result. The rev
 * counter's arcs and marks share DialDirection, so a change of its range or sweep moves the whole
 * scale together. Later shapes cover earlier ones, and y grows upward.
 */
#include "driving/GaugeIcons.h"

#include <cmath>
#include <string>

#include "platform/context/Context.h"
#include "platform/ui/IconPainter.h"
#include "platform/ui/Sprites.h"

namespace game {

namespace {

const glm::vec4 kWhite(1.0f);
const glm::vec4 kFaint(1.0f, 1.0f, 1.0f, 0.22f);
const glm::vec4 kRed(1.0f, 0.22f, 0.16f, 1.0f);
const glm::vec4 kNeedle(1.0f, 0.42f, 0.12f, 1.0f);

constexpr float kPi = 3.14159265f;
constexpr float kDialRpm = 2500.0f;
constexpr float kDialSweep = 200.0f; ///< degrees
constexpr float kGovernedRpm = 2100.0f;

struct Registered {
    bool done = false;
};

/// Screen direction of a needle at `rpm`: 0 rpm points 10 degrees below the left.
glm::vec2 DialDirection(float rpm)
{
    // Degrees from straight up, positive to the left: 0 rpm gives 100, 1250 gives 0 and 2500 gives
    // -100. Adding 90 turns these into the usual angles 190, 90 and -10.
    float fromUp = 100.0f - rpm / kDialRpm * kDialSweep;
    float radians = (90.0f + fromUp) * kPi / 180.0f;
    return { std::cos(radians), std::sin(radians) };
}

void Arc(engine::IconPainter& p, glm::vec2 centre, float radius, float fromRpm, float toRpm, float thickness,
    glm::vec4 color)
{
    // One straight piece per 25 rpm, which is 2 degrees: 100 pieces for the full scale, 16 for the
    // red range. At least two pieces are drawn for a short range.
    const int steps = std::max(2, static_cast<int>((toRpm - fromRpm) / 25.0f));
    glm::vec2 last = centre + DialDirection(fromRpm) * radius;
    for (int i = 1; i <= steps; ++i) {
        glm::vec2 next = centre + DialDirection(fromRpm + (toRpm - fromRpm) * i / steps) * radius;
        p.Line(last, next, thickness, color);
        last = next;
    }
}

void RpmDial()
{
    engine::IconPainter p(256, 256);
    const glm::vec2 c(128, 128);
    Arc(p, c, 116, 0, kDialRpm, 4, kFaint);
    Arc(p, c, 112, kGovernedRpm, kDialRpm, 14, kRed);
    for (int rpm = 0; rpm <= static_cast<int>(kDialRpm); rpm += 100) {
        // Long marks fall on 0, 500, 1000 and so on up to 2500. Both lengths end at radius 121, so
        // the long ones reach further inward.
        const bool major = rpm % 500 == 0;
        glm::vec2 d = DialDirection(static_cast<float>(rpm));
        p.Line(c + d * (major ? 94.0f : 104.0f), c + d * 121.0f, major ? 7.0f : 3.5f, kWhite);
    }
    engine::Sprites::Register("GaugeRpmDial", p);
}

void Needle()
{
    engine::IconPainter p(32, 128);
    // 128 * 0.12 puts the hub at y = 15.36. The blade starts 12 below it, at 3.36, and narrows to
    // its tip at 124.
    const float hub = 128.0f * GaugeIcons::kNeedlePivot;
    p.Polygon({ { 11, hub - 12 }, { 21, hub - 12 }, { 18.5f, 124 }, { 13.5f, 124 } }, kNeedle);
    p.Line({ 16, hub + 8 }, { 16, 122 }, 2, glm::vec4(1.0f, 0.85f, 0.6f, 1.0f));
    engine::Sprites::Register("GaugeNeedle", p);
}

void FuelPump()
{
    engine::IconPainter p(128, 128);
    p.RoundedRect({ 22, 12 }, { 76, 112 }, 8, kWhite); // the pump's body
    p.CutRoundedRect({ 32, 66 }, { 66, 100 }, 4); // its window
    p.RoundedRect({ 14, 6 }, { 84, 18 }, 3, kWhite); // base
    p.Line({ 76, 92 }, { 96, 80 }, 7, kWhite); // hose
    p.Line({ 96, 80 }, { 100, 40 }, 7, kWhite);
    p.Line({ 100, 40 }, { 110, 34 }, 7, kWhite);
    p.RoundedRect({ 104, 26 }, { 118, 60 }, 4, kWhite); // nozzle
    engine::Sprites::Register("GaugeFuelPump", p);
}

void Truck()
{
    engine::IconPainter p(128, 128);
    p.RoundedRect({ 8, 38 }, { 78, 104 }, 5, kWhite); // box
    p.RoundedRect({ 82, 38 }, { 120, 86 }, 8, kWhite); // cab
    p.CutRoundedRect({ 94, 64 }, { 114, 80 }, 3); // windscreen
    p.RoundedRect({ 8, 34 }, { 120, 44 }, 2, kWhite); // chassis
    for (float wheel : { 30.0f, 60.0f, 100.0f })
        p.Circle({ wheel, 30 }, 15, kWhite);
    // The hubs are cut after the discs are drawn, or the discs would fill them again.
    for (float wheel : { 30.0f, 60.0f, 100.0f })
        p.CutRoundedRect({ wheel - 5, 25 }, { wheel + 5, 35 }, 5);
    engine::Sprites::Register("GaugeTruck", p);
}

void Clock()
{
    engine::IconPainter p(64, 64);
    p.Ring({ 32, 32 }, 29, 23, kWhite);
    p.Line({ 32, 32 }, { 32, 50 }, 5, kWhite);
    p.Line({ 32, 32 }, { 44, 26 }, 5, kWhite);
    engine::Sprites::Register("GaugeClock", p);
}

void BubbleTail()
{
    engine::IconPainter p(64, 32);
    // The broad edge lies on the canvas's top row, where it can meet the bubble, and the tip is
    // near the bottom.
    p.Polygon({ { 8, 32 }, { 56, 32 }, { 32, 2 } }, kWhite);
    engine::Sprites::Register("GaugeBubbleTail", p);
}

} // namespace

void GaugeIcons::Register()
{
    Registered& registered = engine::Context::Current().Get<Registered>();
    if (registered.done) return;
    registered.done = true;
    RpmDial();
    Needle();
    FuelPump();
    Truck();
    Clock();
    BubbleTail();
}

} // namespace game
