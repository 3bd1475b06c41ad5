#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/ui/UiRect.h"

namespace engine {

class UiMeshBuilder;

/// Something drawn on a canvas in its object's UiRect: the base of Image, RawImage and Text.
/// Graphics are drawn in hierarchy order (later siblings and children on top) and, when
/// raycastTarget is set, catch the pointer for their object and its parents, even when fully
/// transparent.
class Graphic : public Component {
public:
    glm::vec4 color { 1.0f }; ///< RGBA 0..1
    bool raycastTarget = true;
    /// Set by the control that owns this graphic (pressed, disabled); multiplies color.
    glm::vec4 tint { 1.0f };
    /// Extra opacity set by controls (a toggle's checkmark fades out when off).
    float fade = 1.0f;

    UiRect* rectTransform() const;
    glm::vec4 drawColor() const { return color * tint * glm::vec4(1.0f, 1.0f, 1.0f, fade); }
    /// Adds this graphic's shapes, in local units of its rectangle.
    virtual void Populate(UiMeshBuilder& builder) = 0;

    void Reflect(Reflector& r) override;
    void OnCreate() override;

private:
    mutable ObjRef<UiRect> rect;
};

} // namespace engine
