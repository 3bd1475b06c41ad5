#include "driving/Vdx_MobileButtons.h"

#include <algorithm>

#include "driving/DashboardButtons.h"
#include "driving/SteeringWheel.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Reflector.h"
#include "platform/vehicle/TouchButton.h"
#include "platform/vehicle/TruckController.h"
#include "world/VehicleCameraController.h"

namespace game {

REGISTER_COMPONENT(Vdx_MobileButtons)
REGISTER_OPERATION(Vdx_MobileButtons, ChangeController)

engine::ObjRef<Vdx_MobileButtons> Vdx_MobileButtons::instance;

void Vdx_MobileButtons::Reflect(engine::Reflector& r)
{
    r.Field("gasButton", gasButton);
    r.Field("brakeButton", brakeButton);
    r.Field("airButton", airButton);
    r.Field("leftButton", leftButton);
    r.Field("rightButton", rightButton);
    r.Field("steeringWheel", steeringWheel);
    r.Field("handbrakeButton", handbrakeButton);
    r.Field("ccButton", ccButton);
    r.Field("gearButton", gearButton);
    r.Field("hornButton", hornButton);
    r.Field("airBrakes", airBrakes);
    r.Field("Horan", Horan);
}

void Vdx_MobileButtons::OnCreate() { }
void Vdx_MobileButtons::OnFrame() { }
void Vdx_MobileButtons::OnDeactivate() { }
void Vdx_MobileButtons::OnDestroy()
{
    if (instance == this) instance = nullptr;
}
void Vdx_MobileButtons::SetController() { }
void Vdx_MobileButtons::ChangeController(int /*index*/) { }
void Vdx_MobileButtons::Brake(float /*b*/) { }
void Vdx_MobileButtons::BrakeOff(float /*b*/) { }
void Vdx_MobileButtons::Horn(bool /*pressed*/) { }
void Vdx_MobileButtons::AirBrakeSound(bool /*pressed*/) { }
void Vdx_MobileButtons::RetarderSound(bool /*pressed*/) { }

float Vdx_MobileButtons::Pressing(float input, bool pressing, float rise, float fall, float step)
{
    return std::clamp(input + (pressing ? step * rise : -step * fall), 0.0f, 1.0f);
}

} // namespace game
