#pragma once

#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace engine {

/// A text in its rectangle, in DejaVu Sans: UTF-8 ("€" included), markup (<color=…>, <b>,
/// <i>), "\r\n" or "\n" line breaks, alignment, wrapping and best fit. The text's colour is
/// `color`; colour tags replace it for their span.
class Text : public Graphic {
public:
    enum class Anchor {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };
    enum class HorizontalOverflow { Wrap, Overflow };
    enum class VerticalOverflow { Truncate, Overflow };

    std::string text;
    int32_t fontSize = 14; ///< canvas units
    Font::Style fontStyle = Font::Style::Regular;
    Anchor alignment = Anchor::UpperLeft;
    bool richText = true;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Overflow;
    float lineSpacing = 1.0f;
    bool resizeTextForBestFit = false;
    int32_t resizeTextMinSize = 10;
    int32_t resizeTextMaxSize = 40;

    /// The layout for the current fields and rectangle (cached until something changes).
    const TextLayout& Layout();
    /// Shows a caret before visible character `index` (input fields); -1 hides it.
    void SetCaret(int index) { caret = index; }

    void Populate(UiMeshBuilder& builder) override;
    void Reflect(Reflector& r) override;

private:
    TextLayout::Settings CurrentSettings() const;

    TextLayout layout;
    TextLayout::Settings laidOut;
    bool hasLayout = false;
    int caret = -1;
};

} // namespace engine
