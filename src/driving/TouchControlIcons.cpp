#include "driving/TouchControlIcons.h"

#include <cmath>
#include <vector>

#include "platform/context/Context.h"
#include "platform/ui/IconPainter.h"
#include "platform/ui/Sprites.h"

namespace game {

namespace {

using engine::IconPainter;

const glm::vec4 kWhite(1.0f);
constexpr int kSize = 128;

struct Registered {
    bool done = false;
};

glm::vec2 OnCircle(glm::vec2 centre, float radius, float degrees)
{
    float a = glm::radians(degrees);
    return centre + radius * glm::vec2(std::cos(a), std::sin(a));
}

IconPainter Horn()
{
    IconPainter p(kSize, kSize);
    // Two waves to the right of the bell: rings with their left part and their ends cut away.
    glm::vec2 source(72, 64);
    p.Ring(source, 52, 43, kWhite);
    p.Ring(source, 34, 25, kWhite);
    p.CutRoundedRect({ -10, -10 }, { 84, 138 }, 0);
    p.CutRoundedRect({ 84, 104 }, { 138, 138 }, 0);
    p.CutRoundedRect({ 84, -10 }, { 138, 24 }, 0);
    // The horn: a mouthpiece and a flared bell.
    p.Circle({ 18, 64 }, 9, kWhite);
    p.RoundedRect({ 18, 57 }, { 40, 71 }, 3, kWhite);
    p.Polygon({ { 36, 57 }, { 36, 71 }, { 74, 98 }, { 80, 98 }, { 80, 30 }, { 74, 30 } }, kWhite);
    return p;
}

IconPainter Retarder()
{
    IconPainter p(kSize, kSize);
    glm::vec2 pivot(40, 26);
    // The stalk's notches on an arc round its pivot, the stalk in the last one.
    for (float degrees : { 95.0f, 75.0f, 55.0f, 35.0f })
        p.Circle(OnCircle(pivot, 86, degrees), 7, kWhite);
    p.Line(pivot, OnCircle(pivot, 70, 55), 14, kWhite);
    p.Circle(OnCircle(pivot, 70, 55), 15, kWhite);
    p.Circle(pivot, 15, kWhite);
    return p;
}

IconPainter Wheel()
{
    IconPainter p(256, 256);
    glm::vec2 c(128, 128);
    p.Ring(c, 124, 96, kWhite);
    // Grips where the hands go, as bumps on the inside of the rim.
    for (float degrees : { 135.0f, 150.0f, 30.0f, 45.0f })
        p.Circle(OnCircle(c, 96, degrees), 7, kWhite);
    p.Line(c, OnCircle(c, 104, 185), 26, kWhite);
    p.Line(c, OnCircle(c, 104, -5), 26, kWhite);
    p.Line(c, OnCircle(c, 104, 270), 30, kWhite);
    p.Circle(c, 48, kWhite);
    return p;
}

IconPainter Tilt()
{
    IconPainter p(kSize, kSize);
    // Two turn arrows, left and right (the cuts come before the phone, which they would clear)...
    glm::vec2 pivot(64, 8);
    p.Ring(pivot, 106, 95, kWhite);
    p.CutRoundedRect({ -10, -10 }, { 138, 84 }, 0);
    p.CutRoundedRect({ 52, 84 }, { 76, 138 }, 0);
    p.Polygon({ { 8, 86 }, { 20, 112 }, { 34, 82 } }, kWhite);
    p.Polygon({ { 120, 86 }, { 108, 112 }, { 94, 82 } }, kWhite);
    // ...over a phone held sideways, its screen hollow.
    p.RoundedRect({ 20, 20 }, { 108, 70 }, 10, kWhite);
    p.CutRoundedRect({ 34, 32 }, { 94, 58 }, 4);
    return p;
}

} // namespace

void TouchControlIcons::Register()
{
    Registered& registered = engine::Context::Current().Get<Registered>();
    if (registered.done) return;
    registered.done = true;
    engine::Sprites::Register(kHorn, Horn());
    engine::Sprites::Register(kRetarder, Retarder());
    engine::Sprites::Register(kWheel, Wheel());
    engine::Sprites::Register(kTilt, Tilt());
}

} // namespace game
