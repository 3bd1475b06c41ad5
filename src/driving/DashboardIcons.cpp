/*
 * Draws the cab controls' icons as white shapes on 128 by 128 canvases and puts them into the
 * sprite library under the names in the header. Each builder function returns a finished painter,
 * and Register hands these over one after another. Shapes land in call order, so a cut removes
 * only what was drawn before it, and several builders depend on that. Coordinates have y growing
 * upward.
 */
#include "driving/DashboardIcons.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/context/Context.h"
#include "platform/ui/IconPainter.h"
#include "platform/ui/Sprites.h"

namespace game {

namespace {

using engine::IconPainter;

const glm::vec4 kWhite(1.0f);
constexpr int kSize = 128;

// Kept in the engine context rather than in a static, so a new context starts with false and gets
// its icons again. The struct sits in this unnamed namespace, which keeps it a different type from
// others of the same name.
struct Registered {
    bool done = false;
};

/// The lamp's half disc facing right, its beams to the left falling by `drop` per beam length.
IconPainter Beam(float drop)
{
    IconPainter p(kSize, kSize);
    p.Circle({ 78, 64 }, 36, kWhite);
    // Removes the disc's part left of x = 70, leaving a half disc from 70 to 114. The bar drawn
    // next covers the straight cut edge.
    p.CutRoundedRect({ -10, -10 }, { 70, 138 }, 0);
    p.RoundedRect({ 68, 26 }, { 76, 102 }, 0, kWhite);
    for (float y : { 34.0f, 54.0f, 74.0f, 94.0f })
        p.Line({ 54, y }, { 16, y - drop }, 9, kWhite);
    return p;
}

IconPainter Camera()
{
    IconPainter p(kSize, kSize);
    p.RoundedRect({ 12, 28 }, { 116, 96 }, 14, kWhite);
    p.RoundedRect({ 38, 90 }, { 74, 108 }, 5, kWhite);
    // A 42 wide square with corner radius 21 is a circle around (69, 61). The lens of radius 13
    // drawn into it leaves a clear ring 8 wide.
    p.CutRoundedRect({ 48, 40 }, { 90, 82 }, 21);
    p.Circle({ 69, 61 }, 13, kWhite);
    return p;
}

IconPainter Wiper()
{
    IconPainter p(kSize, kSize);
    const glm::vec2 screen[] = { { 12, 26 }, { 116, 26 }, { 102, 102 }, { 26, 102 } };
    for (int i = 0; i < 4; ++i)
        p.Line(screen[i], screen[(i + 1) % 4], 9, kWhite);
    glm::vec2 pivot(64, 34);
    p.Line(pivot, { 34, 86 }, 8, kWhite);
    p.Circle(pivot, 8, kWhite);
    return p;
}

IconPainter Power()
{
    IconPainter p(kSize, kSize);
    glm::vec2 c(64, 58);
    p.Ring(c, 48, 36, kWhite);
    // Opens the ring at the top between x = 44 and 84. The stroke must come after this cut, which
    // would otherwise erase it above y = 70.
    p.CutRoundedRect({ 44, 70 }, { 84, 130 }, 0);
    p.Line({ 64, 62 }, { 64, 116 }, 13, kWhite);
    return p;
}

IconPainter Indicator(bool left)
{
    IconPainter p(kSize, kSize);
    std::vector<glm::vec2> arrow { { 10, 64 }, { 58, 112 }, { 58, 86 }, { 118, 86 }, { 118, 42 }, { 58, 42 },
        { 58, 16 } };
    // The arrow is laid out pointing left; the right one mirrors x about the canvas, so the tip at
    // 10 moves to 118.
    if (!left)
        for (glm::vec2& point : arrow)
            point.x = kSize - point.x;
    p.Polygon(arrow, kWhite);
    return p;
}

IconPainter Hazard()
{
    IconPainter p(kSize, kSize);
    glm::vec2 a(64, 114), b(12, 22), c(116, 22);
    p.Line(a, b, 13, kWhite);
    p.Line(b, c, 13, kWhite);
    p.Line(c, a, 13, kWhite);
    glm::vec2 inA(64, 80), inB(40, 38), inC(88, 38);
    p.Line(inA, inB, 8, kWhite);
    p.Line(inB, inC, 8, kWhite);
    p.Line(inC, inA, 8, kWhite);
    return p;
}

IconPainter Chevron(bool up)
{
    IconPainter p(kSize, kSize);
    float tip = up ? 92.0f : 36.0f;
    float foot = up ? 44.0f : 84.0f;
    p.Line({ 22, foot }, { 64, tip }, 16, kWhite);
    p.Line({ 64, tip }, { 106, foot }, 16, kWhite);
    return p;
}

IconPainter Cruise()
{
    IconPainter p(kSize, kSize);
    glm::vec2 c(64, 52);
    p.Ring(c, 52, 41, kWhite);
    p.CutRoundedRect({ -10, -10 }, { 138, 34 }, 0);
    for (float degrees : { 160.0f, 125.0f, 90.0f, 55.0f, 20.0f }) {
        float r = degrees * 3.14159265f / 180.0f;
        // At 90 degrees the direction is (0, 1), which gives a tick from (64, 80) to (64, 86),
        // inside the ring's inner radius of 41.
        glm::vec2 dir(std::cos(r), std::sin(r));
        p.Line(c + dir * 28.0f, c + dir * 34.0f, 6, kWhite);
    }
    p.Line(c, c + glm::vec2(26, 24), 9, kWhite);
    p.Circle(c, 9, kWhite);
    return p;
}

IconPainter PauseBars()
{
    IconPainter p(kSize, kSize);
    p.RoundedRect({ 34, 24 }, { 56, 104 }, 6, kWhite);
    p.RoundedRect({ 72, 24 }, { 94, 104 }, 6, kWhite);
    return p;
}

IconPainter TowTruck()
{
    IconPainter p(kSize, kSize);
    p.RoundedRect({ 10, 34 }, { 84, 76 }, 8, kWhite);
    p.RoundedRect({ 80, 34 }, { 118, 92 }, 10, kWhite);
    p.CutRoundedRect({ 90, 66 }, { 110, 84 }, 4);
    p.Line({ 30, 76 }, { 16, 104 }, 7, kWhite);
    p.Line({ 16, 104 }, { 6, 88 }, 6, kWhite);
    for (float x : { 32.0f, 96.0f }) {
        // Clears a circle of radius 16 out of the body before the wheel of radius 11 goes in, so a
        // gap of 5 separates them.
        p.CutRoundedRect({ x - 16, 16 }, { x + 16, 48 }, 16);
        p.Circle({ x, 32 }, 11, kWhite);
    }
    return p;
}

} // namespace

void DashboardIcons::Register()
{
    Registered& registered = engine::Context::Current().Get<Registered>();
    if (registered.done) return;
    registered.done = true;
    engine::Sprites::Register(kLowBeam, Beam(14.0f));
    engine::Sprites::Register(kHighBeam, Beam(0.0f));
    engine::Sprites::Register(kCamera, Camera());
    engine::Sprites::Register(kWiper, Wiper());
    engine::Sprites::Register(kPower, Power());
    engine::Sprites::Register(kIndicatorLeft, Indicator(true));
    engine::Sprites::Register(kIndicatorRight, Indicator(false));
    engine::Sprites::Register(kHazard, Hazard());
    engine::Sprites::Register(kChevronUp, Chevron(true));
    engine::Sprites::Register(kChevronDown, Chevron(false));
    engine::Sprites::Register(kCruise, Cruise());
    engine::Sprites::Register(kPause, PauseBars());
    engine::Sprites::Register(kTowTruck, TowTruck());
}

} // namespace game
