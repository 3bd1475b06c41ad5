#include "driving/DashboardButtons.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/time/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TruckController.h"

namespace game {

REGISTER_COMPONENT(DashboardButtons)
REGISTER_OPERATION(DashboardButtons, OnClick)

DashboardButtons* DashboardButtons::Of(const engine::Scene& scene)
{
    engine::GameObject* dashboard = scene.Find("UI/DashBoard");
    return dashboard ? dashboard->Get<DashboardButtons>() : nullptr;
}

void DashboardButtons::Reflect(engine::Reflector& r)
{
    r.Field("Headlights", Headlights);
    r.Field("leftIndicator", leftIndicator);
    r.Field("rightIndicator", rightIndicator);
    r.Field("GearD", GearD);
    r.Field("GearR", GearR);
    r.Field("GearDText", GearDText);
    r.Field("GearRText", GearRText);
    r.Field("hazardButton", hazardButton);
    r.Field("wiperButton", wiperButton);
    r.Field("isWreckOrFuelOut", isWreckOrFuelOut);
    r.Field("Times", Times);
    r.Field("longWait", longWait);
    r.Field("shortWait", shortWait);
    r.Field("wipers", wipers);
}

void DashboardButtons::OnStart() { }
void DashboardButtons::OnFrame() { }
void DashboardButtons::OnClick(std::string_view /*button*/) { }
void DashboardButtons::SetButtons() { }
void DashboardButtons::CancelCC(bool /*warn*/) { }
void DashboardButtons::GasService(bool /*isRewarded*/, int /*cost*/) { }
void DashboardButtons::RepairService(bool /*isRewarded*/, int /*cost2*/) { }
void DashboardButtons::SignalClick(std::string_view /*direction*/) { }
void DashboardButtons::Signal(std::string_view /*direction*/, bool /*isOn*/) { }
engine::Routine DashboardButtons::LightBlinking(float /*unused*/) { co_return; }
engine::Routine DashboardButtons::CheckCC() { co_return; }

} // namespace game
