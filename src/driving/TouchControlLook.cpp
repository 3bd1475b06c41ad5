/*
 * Each frame asks the control on the same object whether it is held and writes the matching size
 * and tint. Scale is compared with the transform itself, tint with the state last shown.
 */
#include "driving/TouchControlLook.h"

#include <cmath>

#include "driving/SteeringWheel.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/vehicle/TouchButton.h"

namespace game {

REGISTER_COMPONENT(TouchControlLook)

void TouchControlLook::Reflect(engine::Reflector& r)
{
    r.Field("pressedScale", pressedScale);
    r.Field("pressedShade", pressedShade);
    r.Field("upright", upright);
}

bool TouchControlLook::Held() const
{
    // A TouchButton decides alone; the wheel is asked only when there is none.
    if (const auto* button = gameObject().Get<engine::TouchButton>()) return button->pressing;
    if (const auto* wheel = gameObject().Get<SteeringWheel>()) return wheel->wheelBeingHeld;
    return false;
}

void TouchControlLook::OnFrame() { Show(Held()); }

void TouchControlLook::OnDeactivate() { Show(false); }

void TouchControlLook::Show(bool held)
{
    // Only changes are written: a moved or rescaled element is laid out again.
    float size = held ? pressedScale : 1.0f;
    glm::vec3 scale = transform().localScale();
    // The sign of x carries the mirroring, so a control at -1 grows to -1.08, not 1.08.
    float side = std::signbit(scale.x) ? -1.0f : 1.0f;
    glm::vec3 wanted(side * size, size, scale.z);
    if (scale != wanted) transform().SetLocalScale(wanted);
    if (engine::Transform* child = upright.get()) {
        glm::vec3 own = child->localScale();
        // With the parent's sign on x as well, the two mirrorings cancel out.
        glm::vec3 readable(side * std::abs(own.x), own.y, own.z);
        if (own != readable) child->SetLocalScale(readable);
    }
    float shade = held ? pressedShade : 1.0f;
    // `shaded` lets the very first call through, when `shownHeld` is already false but no tint has
    // been written.
    if (held == shownHeld && shaded) return;
    shownHeld = held;
    shaded = true;
    for (engine::Graphic* graphic : gameObject().GetAllInChildren<engine::Graphic>(true))
        graphic->tint = glm::vec4(shade, shade, shade, 1.0f);
}

} // namespace game
