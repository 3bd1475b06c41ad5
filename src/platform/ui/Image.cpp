/*
 * Builds the mesh of an interface image each time Populate is called: one quad, a grid of up to
 * nine quads, or a part of the picture. Populate fixes the rectangle and colour once, then hands
 * both to Sliced or Filled for those types. Every path takes its texture coordinates from the
 * sprite's atlas region, or from the atlas's white region when there is no sprite, which leaves
 * plain colour.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Reflector.h"
#include "platform/ui/FillGeometry.h"
#include "platform/ui/UiEnumField.h"
#include "platform/ui/UiMeshBuilder.h"
#include "platform/ui/UiRect.h"

namespace engine {

REGISTER_COMPONENT(Image)

namespace {
constexpr std::array<std::string_view, 3> kTypeNames { "Simple", "Sliced", "Filled" };
constexpr std::array<std::string_view, 3> kFillNames { "Horizontal", "Vertical", "Radial360" };
} // namespace

// NaN is tested first because std::clamp would hand it back unchanged: its comparisons with NaN
// are all false.
void Image::SetFillAmount(float value) { amount = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

void Image::Reflect(Reflector& r)
{
    Graphic::Reflect(r);
    r.Field("sprite", sprite);
    UiEnumField(r, "imageType", type, kTypeNames);
    UiEnumField(r, "fillMethod", fillMethod, kFillNames);
    r.Field("fillOrigin", fillOrigin);
    r.Field("fillClockwise", fillClockwise);
    // The value goes through a local and the setter, so a fill amount read from a document is
    // clamped too.
    float fill = amount;
    r.Field("fillAmount", fill);
    SetFillAmount(fill);
    r.Field("preserveAspect", preserveAspect);
}

void Image::Populate(UiMeshBuilder& builder)
{
    UiRect* rect = rectTransform();
    if (!rect) return;
    Rect area = rect->rect();
    // Sliced is left out, as it stretches its middle to fit any shape. The size tests keep the
    // ratio below from dividing by zero.
    if (preserveAspect && sprite && type != Type::Sliced && area.width > 0.0f && area.height > 0.0f) {
        float spriteAspect = static_cast<float>(sprite->width()) / sprite->height();
        // A 200 x 100 area with a square sprite has ratio 2 against 1, so the width becomes 100
        // and x moves in by 50.
        if (area.width / area.height > spriteAspect) {
            float width = area.height * spriteAspect;
            area.x += (area.width - width) * 0.5f;
            area.width = width;
        } else {
            float height = area.width / spriteAspect;
            area.y += (area.height - height) * 0.5f;
            area.height = height;
        }
    }
    glm::vec4 drawn = drawColor();
    builder.SetTexture(0);
    switch (type) {
    case Type::Simple:
        builder.Quad(area.min(), area.max(),
            UiMeshBuilder::AtlasFrame(sprite ? sprite->AtlasRegion() : UiAtlas::Main().White()), drawn);
        break;
    case Type::Sliced:
        Sliced(builder, area, drawn);
        break;
    case Type::Filled:
        Filled(builder, area, drawn);
        break;
    }
}

void Image::Sliced(UiMeshBuilder& builder, const Rect& area, const glm::vec4& drawn)
{
    if (!sprite || sprite->border() == glm::vec4(0.0f)) {
        builder.Quad(area.min(), area.max(),
            UiMeshBuilder::AtlasFrame(sprite ? sprite->AtlasRegion() : UiAtlas::Main().White()), drawn);
        return;
    }
    UiMeshBuilder::UvFrame frame = UiMeshBuilder::AtlasFrame(sprite->AtlasRegion());
    glm::vec4 border = sprite->border(); // left, bottom, right, top
    // Borders shrink together when the rectangle is smaller than they are.
    float fitX = border.x + border.z > area.width ? area.width / (border.x + border.z) : 1.0f;
    // Borders of 30 and 30 in a height of 40 give a factor of 2/3: each takes 20 and the middle
    // row has no height left.
    float fitY = border.y + border.w > area.height ? area.height / (border.y + border.w) : 1.0f;
    float xs[4] = { area.x, area.x + border.x * fitX, area.x + area.width - border.z * fitX, area.x + area.width };
    float ys[4] = { area.y, area.y + border.y * fitY, area.y + area.height - border.w * fitY, area.y + area.height };
    float w = static_cast<float>(sprite->width()), h = static_cast<float>(sprite->height());
    // These fractions use the unshrunk borders, so a squeezed border still shows all of its art. A
    // left border of 16 on a sprite 64 wide ends at 0.25.
    float us[4] = { 0.0f, border.x / w, 1.0f - border.z / w, 1.0f };
    float vs[4] = { 0.0f, border.y / h, 1.0f - border.w / h, 1.0f };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // Cells without area, from a zero border or a squeezed-out middle, add no vertices.
            if (xs[column + 1] - xs[column] <= 0.0f || ys[row + 1] - ys[row] <= 0.0f) continue;
            UiMeshBuilder::UvFrame part { frame.At({ us[column], vs[row] }),
                frame.At({ us[column + 1], vs[row + 1] }) };
            builder.Quad({ xs[column], ys[row] }, { xs[column + 1], ys[row + 1] }, part, drawn);
        }
}

void Image::Filled(UiMeshBuilder& builder, const Rect& area, const glm::vec4& drawn)
{
    if (amount <= 0.0f) return;
    UiMeshBuilder::UvFrame frame = UiMeshBuilder::AtlasFrame(sprite ? sprite->AtlasRegion() : UiAtlas::Main().White());
    // The same fraction places a vertex here and picks its texel in frame.At, so a partial fill
    // uncovers the picture instead of squeezing it.
    auto local = [&](glm::vec2 fraction) { return area.min() + fraction * area.size(); };
    if (fillMethod == FillMethod::Radial360) {
        if (amount >= 1.0f) {
            builder.Quad(area.min(), area.max(), frame, drawn);
            return;
        }
        std::vector<glm::vec2> fan = FillGeometry::Radial360(amount, fillOrigin, fillClockwise);
        // The first point is the hub of the fan, so fewer than three points make no triangle.
        if (fan.size() < 3) return;
        uint32_t centre = builder.Vertex(local(fan[0]), frame.At(fan[0]), drawn);
        uint32_t previous = builder.Vertex(local(fan[1]), frame.At(fan[1]), drawn);
        // Each further point closes one triangle with the hub and the point before it: five points
        // give three triangles from five shared vertices.
        for (size_t i = 2; i < fan.size(); ++i) {
            uint32_t next = builder.Vertex(local(fan[i]), frame.At(fan[i]), drawn);
            builder.Triangle(centre, previous, next);
            previous = next;
        }
        return;
    }
    Rect part = FillGeometry::Linear(amount, fillMethod == FillMethod::Horizontal, fillOrigin);
    UiMeshBuilder::UvFrame uv { frame.At(part.min()), frame.At(part.max()) };
    builder.Quad(local(part.min()), local(part.max()), uv, drawn);
}

} // namespace engine
