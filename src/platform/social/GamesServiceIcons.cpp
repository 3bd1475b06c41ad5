/*
 * Paints the trophy, lock, podium and player picture from simple shapes and registers each under
 * its sprite name. RegisterOnce guards its three painters with a flag kept in the current context,
 * so a second call on the same context does nothing. RegisterPicture has no such guard: each call
 * paints again, with a backdrop colour worked out from a hash of the id and name, and registers
 * under the one name kPicture.
 */
#include "platform/social/GamesServiceIcons.h"

#include <cstdint>

#include "platform/context/Context.h"
#include "platform/ui/IconPainter.h"
#include "platform/ui/Sprites.h"

namespace engine {

namespace {

struct IconsRegistered {
    bool done = false;
};

constexpr glm::vec4 kWhite { 1.0f, 1.0f, 1.0f, 1.0f };
constexpr int kSize = 64;

void PaintTrophy()
{
    IconPainter painter(kSize, kSize);
    // Cup, handles, stem and foot, in white so the image's colour gives the gold.
    painter.Ring({ 16, 42 }, 9, 5, kWhite);
    painter.Ring({ 48, 42 }, 9, 5, kWhite);
    painter.Polygon({ { 16, 56 }, { 48, 56 }, { 45, 36 }, { 38, 28 }, { 26, 28 }, { 19, 36 } }, kWhite);
    painter.RoundedRect({ 29, 16 }, { 35, 30 }, 1, kWhite);
    painter.RoundedRect({ 20, 6 }, { 44, 15 }, 3, kWhite);
    Sprites::Register(GamesServiceIcons::kTrophy, painter);
}

void PaintLock()
{
    IconPainter painter(kSize, kSize);
    painter.Ring({ 32, 38 }, 15, 9, kWhite);
    // Cuts the ring away from its centre height, y 38, down to y 10, so only the upper arch is
    // left as the shackle. The body is painted afterwards because this cut would take most of it
    // too.
    painter.CutRoundedRect({ 10, 10 }, { 54, 38 }, 0);
    painter.RoundedRect({ 14, 6 }, { 50, 38 }, 5, kWhite);
    painter.CutRoundedRect({ 29, 14 }, { 35, 28 }, 3);
    Sprites::Register(GamesServiceIcons::kLock, painter);
}

void PaintPodium()
{
    IconPainter painter(kSize, kSize);
    painter.RoundedRect({ 22, 6 }, { 42, 42 }, 2, kWhite);
    painter.RoundedRect({ 4, 6 }, { 22, 30 }, 2, kWhite);
    painter.RoundedRect({ 42, 6 }, { 60, 22 }, 2, kWhite);
    painter.Circle({ 32, 53 }, 7, kWhite);
    Sprites::Register(GamesServiceIcons::kPodium, painter);
}

} // namespace

void GamesServiceIcons::RegisterOnce()
{
    IconsRegistered& registered = Context::Current().Get<IconsRegistered>();
    if (registered.done) return;
    registered.done = true;
    PaintTrophy();
    PaintLock();
    PaintPodium();
}

std::string GamesServiceIcons::RegisterPicture(std::string_view playerId, std::string_view playerName)
{
    // FNV-1a over the id: the same player always gets the same colours.
    uint32_t hash = 2166136261u;
    for (char c : playerId) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    for (char c : playerName)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    // One byte of the hash becomes a channel between 0.25 and 0.75: byte 0 gives 0.25 and byte 255
    // gives 0.75, which keeps the backdrop darker than the near-white figure.
    auto channel = [hash](int shift) { return 0.25f + 0.5f * static_cast<float>((hash >> shift) & 0xff) / 255.0f; };
    glm::vec4 backdrop { channel(0), channel(8), channel(16), 1.0f };
    glm::vec4 figure { 0.95f, 0.96f, 0.98f, 1.0f };

    constexpr int kPictureSize = 128;
    IconPainter painter(kPictureSize, kPictureSize);
    painter.Circle({ 64, 64 }, 63, backdrop);
    painter.Circle({ 64, 80 }, 24, figure);
    painter.Polygon({ { 22, 22 }, { 30, 44 }, { 46, 54 }, { 82, 54 }, { 98, 44 }, { 106, 22 }, { 64, 10 } }, figure);
    Sprites::Register(kPicture, painter);
    return kPicture;
}

} // namespace engine
