/*
 * Hands out shared sprites by name and draws the built-in ones in code when they are first asked
 * for. Get looks in the library of the current Context, then in the table of drawing functions,
 * and stores what it drew so that later calls share it. Register writes to the same map, so a
 * sprite registered under a built-in name takes its place for later lookups. Sprites already
 * handed out stay alive through their own shared pointers.
 */
#include "platform/ui/Sprites.h"

#include <functional>
#include <map>
#include <set>

#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/ui/IconPainter.h"

namespace engine {

namespace {

const glm::vec4 kWhite(1.0f);

std::shared_ptr<const Sprite> Make(std::string name, const IconPainter& painter, glm::vec4 border = glm::vec4(0.0f))
{
    return std::make_shared<Sprite>(std::move(name), painter.width(), painter.height(), painter.ToRgba(), border);
}

struct BuiltIn {
    // Must equal the name given to Make: this one is used for the lookup, the other is what the
    // sprite reports and SpriteHandle writes to documents.
    const char* name;
    std::function<std::shared_ptr<const Sprite>()> draw;
};

const std::vector<BuiltIn>& BuiltIns()
{
    // Built once, at the first call, and shared by all contexts; it holds the functions and no
    // pixels.
    static const std::vector<BuiltIn> list = {
        { "White",
            [] {
                IconPainter p(8, 8);
                // Reaches one unit past each side, so the shape's edges lie outside the picture.
                p.RoundedRect({ -1, -1 }, { 9, 9 }, 0, kWhite);
                return Make("White", p);
            } },
        { "Disc",
            [] {
                IconPainter p(128, 128);
                p.Circle({ 64, 64 }, 62, kWhite);
                return Make("Disc", p);
            } },
        { "Ring",
            [] {
                IconPainter p(256, 256);
                p.Ring({ 128, 128 }, 126, 98, kWhite);
                return Make("Ring", p);
            } },
        { "RoundedPanel",
            [] {
                IconPainter p(64, 64);
                p.RoundedRect({ 0, 0 }, { 64, 64 }, 20, kWhite);
                // The border of 24 is wider than the corner radius of 20, so slicing keeps the
                // round corners whole.
                return Make("RoundedPanel", p, glm::vec4(24.0f));
            } },
        { "Arrow",
            [] {
                IconPainter p(128, 128);
                p.RoundedRect({ 12, 50 }, { 76, 78 }, 4, kWhite);
                // The head starts at 62 and the shaft ends at 76, so they overlap without a seam.
                p.Polygon({ { 62, 18 }, { 118, 64 }, { 62, 110 } }, kWhite);
                return Make("Arrow", p);
            } },
        { "Lamp",
            [] {
                IconPainter p(128, 128);
                p.Circle({ 74, 64 }, 38, kWhite);
                // The order matters: the cut takes away the disc left of 62, and the bar and the
                // lines come after it because the lines lie in the cut area.
                p.CutRoundedRect({ -10, -10 }, { 62, 138 }, 0);
                p.RoundedRect({ 62, 26 }, { 70, 102 }, 0, kWhite);
                for (float y : { 36.0f, 64.0f, 92.0f })
                    p.Line({ 14, y }, { 48, y }, 10, kWhite);
                return Make("Lamp", p);
            } },
        { "Pedal",
            [] {
                IconPainter p(96, 160);
                p.RoundedRect({ 4, 4 }, { 92, 156 }, 18, kWhite);
                // The cuts start at 26, 50, 74, 98 and 122 and are 10 high, which leaves 14
                // between them.
                for (int i = 0; i < 5; ++i)
                    p.CutRoundedRect({ 22.0f, 26.0f + i * 24.0f }, { 74.0f, 36.0f + i * 24.0f }, 5);
                return Make("Pedal", p);
            } },
        { "BrakePedal",
            [] {
                IconPainter p(160, 120);
                p.RoundedRect({ 4, 4 }, { 156, 116 }, 18, kWhite);
                for (int i = 0; i < 4; ++i)
                    p.CutRoundedRect({ 26.0f, 22.0f + i * 22.0f }, { 134.0f, 32.0f + i * 22.0f }, 5);
                return Make("BrakePedal", p);
            } },
        { "SteeringWheel",
            [] {
                IconPainter p(256, 256);
                glm::vec2 c(128, 128);
                p.Ring(c, 124, 100, kWhite);
                p.Circle(c, 34, kWhite);
                // The spokes end about 100 from the centre, where the inner edge of the rim
                // begins.
                p.Line(c, { 28, 118 }, 22, kWhite);
                p.Line(c, { 228, 118 }, 22, kWhite);
                p.Line(c, { 128, 28 }, 22, kWhite);
                return Make("SteeringWheel", p);
            } },
        { "Check",
            [] {
                IconPainter p(128, 128);
                p.Line({ 24, 66 }, { 52, 36 }, 16, kWhite);
                // Starts where the first stroke ended, so the two join at 52, 36.
                p.Line({ 52, 36 }, { 106, 96 }, 16, kWhite);
                return Make("Check", p);
            } },
        { "Cross",
            [] {
                IconPainter p(128, 128);
                p.Line({ 30, 30 }, { 98, 98 }, 16, kWhite);
                p.Line({ 30, 98 }, { 98, 30 }, 16, kWhite);
                return Make("Cross", p);
            } },
    };
    return list;
}

struct Library {
    // The transparent std::less<> lets find take a string_view without building a string.
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites;
    std::set<std::string, std::less<>> reportedMissing;
};

Library& TheLibrary() { return Context::Current().Get<Library>(); }

} // namespace

std::shared_ptr<const Sprite> Sprites::Get(std::string_view name)
{
    Library& library = TheLibrary();
    if (auto found = library.sprites.find(name); found != library.sprites.end()) return found->second;
    for (const BuiltIn& builtIn : BuiltIns())
        if (name == builtIn.name) {
            auto sprite = builtIn.draw();
            library.sprites.emplace(std::string(name), sprite);
            return sprite;
        }
    // The second member is true just for the first insert, so an image that keeps asking for a
    // missing name logs it once per library.
    if (library.reportedMissing.insert(std::string(name)).second)
        Log::Warn("ui: sprite '{}' is not in the library; the image shows plain colour", name);
    return nullptr;
}

void Sprites::Register(std::shared_ptr<const Sprite> sprite)
{
    if (!sprite) return;
    // std::move is a mere cast here; the pointer is emptied by the assignment itself, after name()
    // has supplied the key.
    TheLibrary().sprites[sprite->name()] = std::move(sprite);
}

// Passes no border, so a sprite made this way has no edges kept for slicing.
void Sprites::Register(std::string name, const IconPainter& painter) { Register(Make(std::move(name), painter)); }

// Lists the table in its own order and draws nothing; registered sprites are not included.
std::vector<std::string> Sprites::BuiltInNames()
{
    std::vector<std::string> names;
    for (const BuiltIn& builtIn : BuiltIns())
        names.emplace_back(builtIn.name);
    return names;
}

} // namespace engine
