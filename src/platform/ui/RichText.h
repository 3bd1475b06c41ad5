#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// The markup of interface texts: <color=name> or <color=#rrggbb> / <color=#rrggbbaa> …
/// </color>, <b> … </b>, <i> … </i>, nested. A tag it does not understand (or a closing tag with
/// nothing open) stays in the text as written; an unclosed tag runs to the end.
class RichText {
public:
    struct Span {
        std::u32string text;
        glm::vec4 color { 1.0f };
        bool bold = false;
        bool italic = false;
    };

    static std::vector<Span> Parse(std::string_view text, glm::vec4 baseColor, bool bold = false, bool italic = false);
    /// A colour by name ("green" is #008000ff, as in the markup's table) or by #rrggbb[aa].
    static std::optional<glm::vec4> ParseColor(std::string_view value);
    /// The text without its tags.
    static std::string Strip(std::string_view text);
};

} // namespace engine
