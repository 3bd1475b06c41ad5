#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"
#include "platform/ui/SpriteHandle.h"

namespace engine {

/// A sprite (or plain colour without one) in its rectangle: stretched (Simple), with
/// unstretched borders (Sliced), or partly shown (Filled: gauges and bars). Documents give the
/// type as "imageType" ("type" names the component).
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    SpriteHandle sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    /// Radial: 0 bottom, 1 right, 2 top, 3 left. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    int32_t fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false; ///< Simple and Filled: keep the sprite's proportions, centred

    /// 0..1; values outside are clamped, NaN reads as 0.
    float fillAmount() const { return amount; }
    void SetFillAmount(float value);

    void Populate(UiMeshBuilder& builder) override;
    void Reflect(Reflector& r) override;

private:
    void Sliced(UiMeshBuilder& builder, const Rect& area, const glm::vec4& drawn);
    void Filled(UiMeshBuilder& builder, const Rect& area, const glm::vec4& drawn);

    float amount = 1.0f;
};

} // namespace engine
