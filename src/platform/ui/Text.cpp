/*
 * Turns the text fields of a component into textured quads. CurrentSettings copies the fields, the
 * rectangle and the canvas scale into one value; Layout compares it with the value laid out last
 * and rebuilds the TextLayout on a difference; Populate then emits the glyph quads and the caret.
 * Changing a public field therefore needs no further call before the next Layout.
 */
#include "platform/ui/Text.h"

#include "platform/scene/Reflector.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiEnumField.h"
#include "platform/ui/UiMeshBuilder.h"
#include "platform/ui/UiRect.h"

namespace engine {

REGISTER_COMPONENT(Text)

namespace {
constexpr std::array<std::string_view, 4> kStyleNames { "Normal", "Bold", "Italic", "BoldItalic" };
// Follows the order of the Anchor enumerators, row by row from the top left.
constexpr std::array<std::string_view, 9> kAnchorNames { "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
    "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight" };
constexpr std::array<std::string_view, 2> kHorizontalNames { "Wrap", "Overflow" };
constexpr std::array<std::string_view, 2> kVerticalNames { "Truncate", "Overflow" };
constexpr float kCaretWidth = 2.0f; ///< canvas units
} // namespace

void Text::Reflect(Reflector& r)
{
    Graphic::Reflect(r);
    r.Field("text", text);
    r.Field("fontSize", fontSize);
    UiEnumField(r, "fontStyle", fontStyle, kStyleNames);
    UiEnumField(r, "alignment", alignment, kAnchorNames);
    r.Field("richText", richText);
    UiEnumField(r, "horizontalOverflow", horizontalOverflow, kHorizontalNames);
    UiEnumField(r, "verticalOverflow", verticalOverflow, kVerticalNames);
    r.Field("lineSpacing", lineSpacing);
    r.Field("resizeTextForBestFit", resizeTextForBestFit);
    r.Field("resizeTextMinSize", resizeTextMinSize);
    r.Field("resizeTextMaxSize", resizeTextMaxSize);
}

TextLayout::Settings Text::CurrentSettings() const
{
    TextLayout::Settings settings;
    settings.text = text;
    settings.fontSize = fontSize;
    settings.style = fontStyle;
    auto anchor = static_cast<int>(alignment);
    // The enumerators form a 3 by 3 grid, so reordering them breaks this arithmetic. MiddleRight
    // is 5: 5 % 3 = 2 gives x = 1 (right), 5 / 3 = 1 gives y = 0.5 (middle).
    settings.alignment = glm::vec2((anchor % 3) * 0.5f, (anchor / 3) * 0.5f);
    settings.richText = richText;
    settings.wrap = horizontalOverflow == HorizontalOverflow::Wrap;
    settings.truncate = verticalOverflow == VerticalOverflow::Truncate;
    settings.lineSpacing = lineSpacing;
    settings.bestFit = resizeTextForBestFit;
    settings.minSize = resizeTextMinSize;
    settings.maxSize = resizeTextMaxSize;
    settings.color = color;
    if (UiRect* rect = rectTransform()) {
        settings.area = rect->rect();
        // Without a canvas the scale keeps its default of one pixel per unit.
        if (Canvas* canvas = rect->canvas()) settings.pixelsPerUnit = canvas->scaleFactor();
    }
    return settings;
}

const TextLayout& Text::Layout()
{
    TextLayout::Settings settings = CurrentSettings();
    // The flag covers the first call, when the fields may equal a default Settings although
    // nothing was built yet.
    if (!hasLayout || !(settings == laidOut)) {
        layout.Build(settings);
        laidOut = std::move(settings);
        hasLayout = true;
    }
    return layout;
}

void Text::Populate(UiMeshBuilder& builder)
{
    const TextLayout& placed = Layout();
    // Glyph colours already contain `color` or a colour tag's value, so only tint and fade are
    // applied here.
    glm::vec4 multiply = tint * glm::vec4(1.0f, 1.0f, 1.0f, fade);
    builder.SetTexture(0);
    for (const TextLayout::Glyph& glyph : placed.glyphs()) {
        const Font* font = Font::Get(glyph.style);
        if (!font) continue;
        builder.Quad(glyph.min, glyph.max, UiMeshBuilder::AtlasFrame(font->Region(glyph.code, glyph.pixelSize)),
            glyph.color * multiply);
    }
    if (caret >= 0) {
        // The index counts characters left after markup; one past the end lands behind the last
        // character.
        glm::vec2 at = placed.CaretPosition(static_cast<size_t>(caret));
        // What lies below the baseline, line gap and line spacing included. With ascent 12 and
        // line height 16 this is 4, and the caret runs from 2.4 below the baseline to 10.8 above
        // it.
        float descent = placed.lineHeight() - placed.ascent();
        builder.Quad({ at.x, at.y - descent * 0.6f }, { at.x + kCaretWidth, at.y + placed.ascent() * 0.9f },
            UiMeshBuilder::AtlasFrame(UiAtlas::Main().White()), drawColor());
    }
}

} // namespace engine
