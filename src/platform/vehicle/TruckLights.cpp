/*
 * Steps the two beam flags through their switch order and shows or hides a vehicle's light objects
 * to match; it keeps no state, so the flags live with the caller.
 */
#include "platform/vehicle/TruckLights.h"

#include "platform/scene/GameObject.h"

namespace engine {

namespace {

void Show(GameObject& vehicle, const char* path, bool on)
{
    GameObject* light = vehicle.Find(path);
    if (light && light->activeSelf() != on) light->SetActive(on);
}

} // namespace

void TruckLights::Cycle(bool& lowBeam, bool& highBeam)
{
    if (lowBeam && !highBeam) {
        // lowBeam stays on, so high beam means both flags are set.
        highBeam = true;
    } else if (!lowBeam) {
        lowBeam = true;
        highBeam = false;
    } else {
        lowBeam = false;
        highBeam = false;
    }
}

void TruckLights::Apply(GameObject& vehicle, bool lowBeam, bool highBeam, bool braking, bool reversing)
{
    bool headlights = lowBeam || highBeam;
    Show(vehicle, "Chassis/Lights/HeadLight", headlights);
    Show(vehicle, "Chassis/Lights/Brake", braking || headlights);
    Show(vehicle, "Chassis/Lights/Reverse", reversing);
}

} // namespace engine
