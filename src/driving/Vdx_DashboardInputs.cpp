#include "driving/Vdx_DashboardInputs.h"

#include "platform/render/Light.h"
#include "platform/scene/Reflector.h"
#include "platform/sky/Sky.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TruckController.h"

namespace game {

REGISTER_COMPONENT(Vdx_DashboardInputs)

void Vdx_DashboardInputs::Reflect(engine::Reflector& r)
{
    r.Field("RPMNeedle", RPMNeedle);
    r.Field("KmhNeedle", KmhNeedle);
    r.Field("KMHLabel", KMHLabel);
    r.Field("KMHLabelInside", KMHLabelInside);
    r.Field("SpeedType", SpeedType);
    r.Field("GearLabel", GearLabel);
    r.Field("GearLabelInside", GearLabelInside);
    r.Field("Hour", Hour);
    r.Field("FuelGuage", FuelGuage);
    r.Field("isInside", isInside);
    r.Field("shortWait", shortWait);
}

void Vdx_DashboardInputs::OnStart() { }
void Vdx_DashboardInputs::SetLabels() { }
engine::Routine Vdx_DashboardInputs::LateDisplay() { co_return; }
void Vdx_DashboardInputs::GetValues() { }
void Vdx_DashboardInputs::GetValues2() { }
void Vdx_DashboardInputs::ShowFuelMessage() { }
void Vdx_DashboardInputs::FuelRunOut() { }
void Vdx_DashboardInputs::GetVehicle(engine::TruckController* /*controller*/) { }

} // namespace game
