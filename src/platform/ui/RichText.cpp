/*
 * Turns text with tags into runs of characters that share one style. Parse decodes the UTF-8 into
 * code points and walks them once, with a stack of colours and two depth counters as the current
 * style; a piece between angle brackets either changes that style or goes out as plain characters.
 * ParseColor reads the value of a colour tag and can also be called alone, while Strip joins the
 * text of Parse's spans. Nothing is kept between calls.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/Utf8.h"

namespace engine {

namespace {

struct NamedColor {
    std::string_view name;
    uint32_t rgba;
};

// Names must be lower case, because ParseColor lowers the value before it compares.
constexpr NamedColor kNamed[] = {
    { "aqua", 0x00ffffff },
    { "black", 0x000000ff },
    { "blue", 0x0000ffff },
    { "brown", 0xa52a2aff },
    { "cyan", 0x00ffffff },
    { "darkblue", 0x0000a0ff },
    { "fuchsia", 0xff00ffff },
    { "green", 0x008000ff },
    { "grey", 0x808080ff },
    { "lightblue", 0xadd8e6ff },
    { "lime", 0x00ff00ff },
    { "magenta", 0xff00ffff },
    { "maroon", 0x800000ff },
    { "navy", 0x000080ff },
    { "olive", 0x808000ff },
    { "orange", 0xffa500ff },
    { "purple", 0x800080ff },
    { "red", 0xff0000ff },
    { "silver", 0xc0c0c0ff },
    { "teal", 0x008080ff },
    { "white", 0xffffffff },
    { "yellow", 0xffff00ff },
};

// Red sits in the top byte and alpha in the lowest: 0xffa500ff splits into 255, 165, 0, 255, which
// becomes about 1, 0.65, 0, 1.
glm::vec4 FromRgba(uint32_t rgba)
{
    return glm::vec4((rgba >> 24) & 0xff, (rgba >> 16) & 0xff, (rgba >> 8) & 0xff, rgba & 0xff) / 255.0f;
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    // The unsigned char parameter matters: tolower is undefined for most negative values, and
    // UTF-8 bytes above 127 are negative where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Counted from '<' to '>', so at most 39 characters fit between them.
constexpr size_t kLongestTag = 40;

} // namespace

std::optional<glm::vec4> RichText::ParseColor(std::string_view value)
{
    // A lone quote is its own front and back; the length test keeps it from passing as a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value.front() == '#') {
        std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        uint32_t number = 0;
        for (char c : hex) {
            int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (c >= 'a' && c <= 'f')                            ? c - 'a' + 10
                : (c >= 'A' && c <= 'F')                            ? c - 'A' + 10
                                                                    : -1;
            if (digit < 0) return std::nullopt;
            number = number * 16 + static_cast<uint32_t>(digit);
        }
        // Six digits get an opaque alpha: ff8000 becomes ff8000ff.
        if (hex.size() == 6) number = (number << 8) | 0xff;
        return FromRgba(number);
    }
    std::string name = Lower(value);
    for (const NamedColor& named : kNamed)
        if (named.name == name) return FromRgba(named.rgba);
    return std::nullopt;
}

std::vector<RichText::Span> RichText::Parse(std::string_view text, glm::vec4 baseColor, bool bold, bool italic)
{
    std::u32string chars = Utf8::Decode(text);
    std::vector<Span> spans;
    std::vector<glm::vec4> colors { baseColor };
    int boldDepth = bold ? 1 : 0, italicDepth = italic ? 1 : 0;
    // Closing tags stop at the caller's own style: with bold passed as true, a stray closing b tag
    // stays in the text.
    int boldBase = boldDepth, italicBase = italicDepth;

    auto emit = [&](char32_t c) {
        glm::vec4 color = colors.back();
        bool b = boldDepth > 0, i = italicDepth > 0;
        // Compares styles and not tags, so a tag pair with nothing inside does not split a span.
        if (spans.empty() || spans.back().color != color || spans.back().bold != b || spans.back().italic != i)
            spans.push_back({ {}, color, b, i });
        spans.back().text.push_back(c);
    };
    // A tag applies when it is one of ours and, for a closing tag, something of its kind is open.
    auto apply = [&](std::string_view tag) {
        std::string lower = Lower(tag);
        if (lower == "b") {
            ++boldDepth;
            return true;
        }
        if (lower == "i") {
            ++italicDepth;
            return true;
        }
        if (lower == "/b" && boldDepth > boldBase) {
            --boldDepth;
            return true;
        }
        if (lower == "/i" && italicDepth > italicBase) {
            --italicDepth;
            return true;
        }
        if (lower == "/color" && colors.size() > 1) {
            colors.pop_back();
            return true;
        }
        if (lower.rfind("color=", 0) == 0) {
            auto color = ParseColor(tag.substr(6));
            if (!color) return false;
            colors.push_back(*color);
            return true;
        }
        return false;
    };

    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == U'<') {
            size_t close = chars.find(U'>', i + 1);
            // A second '<' before the '>' makes this one plain text. When there is none, find
            // gives npos, which is larger than any index, so the test holds.
            if (close != std::u32string::npos && close - i <= kLongestTag && chars.find(U'<', i + 1) > close) {
                std::string tag = Utf8::Encode(std::u32string_view(chars).substr(i + 1, close - i - 1));
                if (apply(tag)) {
                    i = close;
                    continue;
                }
            }
        }
        emit(chars[i]);
    }
    return spans;
}

std::string RichText::Strip(std::string_view text)
{
    std::string out;
    for (const Span& span : Parse(text, glm::vec4(1.0f)))
        out += Utf8::Encode(span.text);
    return out;
}

} // namespace engine
