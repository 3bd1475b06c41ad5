#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace engine {

/// A screen-space user-interface root: its UiRect covers the screen, in units of the reference
/// resolution scaled by the screen's height (720 units high whatever the window). Children
/// with UiRects are laid out, drawn and hit-tested; canvases with a higher sortingOrder are
/// drawn on top. A canvas below another canvas is just part of that one.
class Canvas final : public Component {
public:
    glm::vec2 referenceResolution { 1280.0f, 720.0f };
    int32_t sortingOrder = 0;

    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// The canvas in its own units (width follows the screen's aspect).
    glm::vec2 size() const;
    bool isRootCanvas() const;
    /// The topmost canvas this one belongs to (itself when it is a root).
    Canvas* rootCanvas() const;
    /// Places a root canvas's Transform so that its units land on screen pixels.
    void Apply();

    /// Active root canvases, back to front.
    static std::vector<Canvas*> Roots();

    void Reflect(Reflector& r) override;
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
};

} // namespace engine
