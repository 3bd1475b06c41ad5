/*
 * Loads the typefaces and turns characters into measured glyphs and atlas regions. Get reads each
 * face at most once per Context and falls back to the regular one. Entry measures a character at a
 * size on first request and caches it, and GlyphOf, Kerning and Region all go through it. Region
 * also rasterises the glyph, and does so again once the atlas has moved to another generation. The
 * const methods fill the cache without a lock, so calls on one Font must not overlap.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include "platform/context/Context.h"
#include "platform/core/Log.h"

namespace engine {

// stb_truetype's info points into the file bytes without copying them, so both live together and
// the bytes must not change after stbtt_InitFont.
struct Font::Impl {
    std::vector<unsigned char> file;
    stbtt_fontinfo info {};
};

namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu";
constexpr int kLargestSize = 512; ///< bigger requests are drawn at this size

// The size takes the low 16 bits, which kLargestSize fits, and the character the bits above: code
// 65 at size 20 gives 65 * 65536 + 20 = 4259860.
uint64_t Key(char32_t code, int size) { return (static_cast<uint64_t>(code) << 16) | static_cast<uint64_t>(size); }

} // namespace

std::filesystem::path Font::FilePath(Style style)
{
    // Indexed by the value of Style, so the order must match the enumerators.
    static const char* const kFiles[]
        = { "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf" };
    return std::filesystem::path(kFontDir) / kFiles[static_cast<int>(style)];
}

Font::Font(std::unique_ptr<Impl> impl)
    : impl(std::move(impl))
{
}

// Defined here because destroying the unique_ptr needs the complete Impl.
Font::~Font() = default;

namespace {
// Each face is read once a run, when a text first needs it.
struct LoadedFonts {
    std::array<std::unique_ptr<Font>, 4> fonts;
    std::array<bool, 4> tried {};
};
} // namespace

const Font* Font::Get(Style style)
{
    LoadedFonts& loaded = Context::Current().Get<LoadedFonts>();
    auto& fonts = loaded.fonts;
    auto& tried = loaded.tried;
    auto slot = static_cast<size_t>(style);
    if (!tried[slot]) {
        // Set before reading, so a face that fails is neither read nor logged again.
        tried[slot] = true;
        auto impl = std::make_unique<Impl>();
        std::ifstream in(FilePath(style), std::ios::binary);
        impl->file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // An empty or unreadable file takes the same failure path as data that is no font.
        int offset = impl->file.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl->file.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&impl->info, impl->file.data(), offset)) {
            Log::Error("ui: {} could not be read as a font; {}", FilePath(style).string(),
                style == Style::Regular ? "texts are not drawn" : "the regular face stands in");
        } else {
            fonts[slot].reset(new Font(std::move(impl)));
        }
    }
    // Recurses one level at most, since the regular style never enters this branch.
    if (!fonts[slot] && style != Style::Regular) return Get(Style::Regular);
    return fonts[slot].get();
}

Font::LineMetrics Font::Metrics(int pixelSize) const
{
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl->info, &ascent, &descent, &gap);
    float scale = stbtt_ScaleForMappingEmToPixels(&impl->info, static_cast<float>(pixelSize));
    return { ascent * scale, descent * scale, gap * scale };
}

Font::Cached& Font::Entry(char32_t code, int pixelSize) const
{
    // Clamped before the key is made, so sizes 600 and 800 share the entry for 512.
    pixelSize = std::clamp(pixelSize, 1, kLargestSize);
    auto [it, inserted] = glyphs.try_emplace(Key(code, pixelSize));
    // References into an unordered_map survive later insertions, so callers may hold an entry
    // while others are added.
    if (!inserted) return it->second;
    Glyph& glyph = it->second.glyph;
    glyph.index = stbtt_FindGlyphIndex(&impl->info, static_cast<int>(code));
    float scale = stbtt_ScaleForMappingEmToPixels(&impl->info, static_cast<float>(pixelSize));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl->info, glyph.index, &advance, &bearing);
    glyph.advance = advance * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&impl->info, glyph.index, scale, scale, &x0, &y0, &x1, &y1);
    // stb_truetype's box has y pointing down, so flipping it swaps the two edges: y0 = -14 and y1
    // = 3 become min.y = -3 and max.y = 14.
    glyph.min = glm::vec2(x0, -y1);
    glyph.max = glm::vec2(x1, -y0);
    return it->second;
}

const Font::Glyph& Font::GlyphOf(char32_t code, int pixelSize) const { return Entry(code, pixelSize).glyph; }

float Font::Kerning(char32_t left, char32_t right, int pixelSize) const
{
    int a = Entry(left, pixelSize).glyph.index, b = Entry(right, pixelSize).glyph.index;
    // Clamps as Entry does, so the kerning matches the size of the glyphs.
    float scale
        = stbtt_ScaleForMappingEmToPixels(&impl->info, static_cast<float>(std::clamp(pixelSize, 1, kLargestSize)));
    return stbtt_GetGlyphKernAdvance(&impl->info, a, b) * scale;
}

UiAtlas::Region Font::Region(char32_t code, int pixelSize) const
{
    Cached& entry = Entry(code, pixelSize);
    UiAtlas& atlas = UiAtlas::Main();
    // A region holds only for the atlas generation it was placed in.
    if (entry.placedIn == atlas.generation()) return entry.region;
    glm::ivec2 size = glm::ivec2(entry.glyph.max - entry.glyph.min);
    // Stands for glyphs without a bitmap, such as a space, and for those the atlas could not
    // place.
    entry.region = atlas.White();
    if (size.x > 0 && size.y > 0) {
        std::vector<unsigned char> coverage(static_cast<size_t>(size.x) * size.y);
        float scale
            = stbtt_ScaleForMappingEmToPixels(&impl->info, static_cast<float>(std::clamp(pixelSize, 1, kLargestSize)));
        stbtt_MakeGlyphBitmap(&impl->info, coverage.data(), size.x, size.y, size.x, scale, scale, entry.glyph.index);
        // Each pixel is white, with the glyph's coverage as its alpha.
        std::vector<uint8_t> rgba(coverage.size() * 4, 255);
        for (size_t i = 0; i < coverage.size(); ++i)
            rgba[i * 4 + 3] = coverage[i];
        if (auto placed = atlas.Place(size.x, size.y, rgba.data())) entry.region = *placed;
    }
    // Recorded even when placing failed, so the glyph is not tried again until the generation
    // changes.
    entry.placedIn = atlas.generation();
    return entry.region;
}

} // namespace engine
