#include "driving/SteeringWheel.h"

#include "platform/scene/Reflector.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"

namespace game {

REGISTER_COMPONENT(SteeringWheel)

void SteeringWheel::Reflect(engine::Reflector& r)
{
    r.Field("UI_Element", UI_Element);
    r.Field("maximumSteeringAngle", maximumSteeringAngle);
    r.Field("wheelReleasedSpeed", wheelReleasedSpeed);
}

void SteeringWheel::OnCreate() { }
void SteeringWheel::OnStart() { }
void SteeringWheel::OnFrame() { }
void SteeringWheel::OnPointerDown(const engine::PointerEvent& /*event*/) { }
void SteeringWheel::OnDrag(const engine::PointerEvent& /*event*/) { }
void SteeringWheel::OnPointerUp(const engine::PointerEvent& /*event*/) { }
float SteeringWheel::GetClampedValue() const { return 0.0f; }
void SteeringWheel::SetChanges() { }

} // namespace game
