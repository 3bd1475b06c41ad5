#include "driving/SteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "data/Prefs.h"
#include "driving/Vdx_MobileButtons.h"
#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/UiRect.h"

namespace game {

REGISTER_COMPONENT(SteeringWheel)

void SteeringWheel::Reflect(engine::Reflector& r)
{
    r.Field("UI_Element", UI_Element);
    r.Field("maximumSteeringAngle", maximumSteeringAngle);
    r.Field("wheelReleasedSpeed", wheelReleasedSpeed);
}

void SteeringWheel::OnCreate()
{
    if (!UI_Element) UI_Element = gameObject().Get<engine::Graphic>();
    engine::Graphic* graphic = UI_Element.get();
    rectT = graphic ? graphic->gameObject().Get<engine::UiRect>() : gameObject().Get<engine::UiRect>();
    orgMaxAngle = maximumSteeringAngle;
    SetChanges();
}

void SteeringWheel::OnStart()
{
    // Pointer positions and the wheel's rectangle are both in pixels of the render resolution,
    // so the centre is measured where the wheel is now rather than taken from the first run's
    // screen (a different window size or resolution would put a stored centre elsewhere).
    centerPoint = ScreenCentre() * screenSize;
}

void SteeringWheel::SetChanges()
{
    float sensitivity = Vdx_MobileButtons::UsableSensitivity(Prefs::Sensitivity);
    float k = sensitivity > 0.0f ? kRangePerSensitivity : kRangePerNegativeSensitivity;
    maximumSteeringAngle = orgMaxAngle - k * sensitivity;
    float resolution = Prefs::Resolution;
    screenSize = resolution > 0.0f ? resolution : 1.0f;
}

float SteeringWheel::GetClampedValue() const
{
    if (!(maximumSteeringAngle > 0.0f)) return 0.0f;
    return std::clamp(wheelAngle / maximumSteeringAngle, -1.0f, 1.0f);
}

float SteeringWheel::AngleFromUp(glm::vec2 offset)
{
    if (!(glm::length(offset) > 1e-5f)) return 0.0f;
    // Screen y points up: clockwise from up is towards +x.
    return glm::degrees(std::atan2(offset.x, offset.y));
}

glm::vec2 SteeringWheel::ScreenCentre() const
{
    const engine::UiRect* rect = rectT.get();
    if (!rect) return glm::vec2(transform().position());
    auto corners = rect->WorldCorners();
    return glm::vec2(corners[0] + corners[2]) * 0.5f;
}

void SteeringWheel::OnPointerDown(const engine::PointerEvent& event)
{
    if (wheelBeingHeld) return;
    finger = event.pointerId;
    wheelBeingHeld = true;
    centerPoint = ScreenCentre() * screenSize;
    wheelPrevAngle = AngleFromUp(event.position * screenSize - centerPoint);
}

void SteeringWheel::Follow(const engine::PointerEvent& event)
{
    glm::vec2 p = event.position * screenSize;
    glm::vec2 offset = p - centerPoint;
    float angle = AngleFromUp(offset);
    // The dead zone is in canvas units, so it is the same share of the wheel on every screen.
    float pixelsPerUnit = 1.0f;
    if (const engine::UiRect* rect = rectT.get())
        if (const engine::Canvas* canvas = rect->canvas()) pixelsPerUnit = canvas->scaleFactor();
    // The turn since the last position, signed, by the shorter way round: a finger crossing
    // the line below or above the centre turns the wheel on, not back.
    if (glm::length(offset) > kDeadZone * pixelsPerUnit * screenSize)
        wheelAngle += engine::Math::DeltaAngle(wheelPrevAngle, angle);
    wheelAngle = std::clamp(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
    wheelPrevAngle = angle;
}

void SteeringWheel::OnDrag(const engine::PointerEvent& event)
{
    if (!wheelBeingHeld || event.pointerId != finger) return;
    Follow(event);
}

void SteeringWheel::OnPointerUp(const engine::PointerEvent& event)
{
    if (!wheelBeingHeld || event.pointerId != finger) return;
    Follow(event);
    wheelBeingHeld = false;
    finger = -1;
}

void SteeringWheel::OnDeactivate()
{
    wheelBeingHeld = false;
    finger = -1;
    wheelAngle = 0.0f;
    wheelPrevAngle = 0.0f;
    transform().SetLocalEulerAngles({ 0.0f, 0.0f, 0.0f });
}

void SteeringWheel::OnFrame()
{
    if (!wheelBeingHeld && !engine::Math::Approximately(wheelAngle, 0.0f))
        wheelAngle = engine::Math::MoveTowards(wheelAngle, 0.0f, wheelReleasedSpeed * engine::Time::Delta());
    transform().SetLocalEulerAngles({ 0.0f, 0.0f, -wheelAngle });
}

} // namespace game
