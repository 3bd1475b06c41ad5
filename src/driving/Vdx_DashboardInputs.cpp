/*
 * Feeds the dashboard's labels, needles and fuel gauge from the scene's truck. One routine,
 * LateDisplay, drives it: every shortWait seconds GetValues refreshes speed, gear and needles and
 * adds up the fuel burnt, and every kSlowTicks readouts GetValues2 sets the clock, takes that fuel
 * off the gauge and checks the fuel warnings and the overspeed rescue. The gauge's fill is itself
 * the fuel level, so whatever writes the fill changes how much the truck has left. SetLabels binds
 * the truck and has to run again when another one takes its place.
 */
#include "driving/Vdx_DashboardInputs.h"

#include <cmath>

#include <fmt/format.h>

#include "data/Prefs.h"
#include "driving/DashboardButtons.h"
#include "platform/core/Log.h"
#include "platform/render/Light.h"
#include "platform/scene/ActionBinding.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/sky/Sky.h"
#include "platform/store/Stores.h"
#include "platform/time/Wait.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/VehicleSettings.h"

namespace game {

REGISTER_COMPONENT(Vdx_DashboardInputs)

namespace {

constexpr const char* kFuelMessage = "UI/DashBoard/Fuel/Message";
constexpr float kMessageSeconds = 10.0f;
constexpr float kConsumptionScale = 4.0f;
constexpr size_t kCachedSpeeds = 200; ///< "0" .. "199"

void SetText(engine::Text* label, std::string_view value)
{
    if (label && label->text != value) label->text = value;
}

// The controller and its object are both asked, because either one can be on its way out while the
// reference still resolves.
bool Alive(const engine::TruckController* controller)
{
    return controller && !controller->IsDestroying() && !controller->gameObject().IsDestroying();
}

} // namespace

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

// Remembers the dashboard's own rev needle before SetNeedles can point RPMNeedle at a cab's. A
// needle that does not hang under this object is not kept, and GetValues then turns RPMNeedle on
// the cab scale alone.
void Vdx_DashboardInputs::OnCreate()
{
    if (engine::GameObject* needle = RPMNeedle.get(); needle && needle->transform().IsChildOf(transform()))
        screenRpmNeedle = needle;
}

void Vdx_DashboardInputs::OnStart()
{
    engine::Scene& scene = *gameObject().GetScene();
    currentCarController = scene.FindOfType<engine::TruckController>();
    sky = scene.FindOfType<engine::Sky>(true);
    const engine::VehicleSettings& settings = engine::VehicleSettings::Get();
    const bool miles = settings.speedUnit == engine::SpeedUnit::Mph;
    if (miles) {
        SetText(SpeedType.get(), "MPH");
        // The cab view's speed carries its own unit beside it.
        if (engine::Text* inside = KMHLabelInside.get())
            if (engine::GameObject* unit = inside->gameObject().Find("Unit")) SetText(unit->Get<engine::Text>(), "MPH");
    }
    // Without a dashboard the set-up ends here. `started` stays false, so OnActivate will not
    // start the readouts even if something shows the object again.
    if (settings.dashboardType == engine::DashboardType::None) {
        gameObject().SetActive(false);
        SetEnabled(false);
        return;
    }
    // The table has to be filled before the routine starts, since SpeedText returns its entries
    // without checking that they were built.
    if (miles) isKmh = false;
    for (size_t i = 0; i < kCachedSpeeds; ++i)
        _kmhStrings[i] = std::to_string(i);
    started = true;
    displaying = true;
    StartRoutine(LateDisplay());
    SetLabels();
}

// `started` keeps the first activation from reading out ahead of OnStart, and `displaying` keeps a
// second routine from running beside the first, which would count the fuel twice.
void Vdx_DashboardInputs::OnActivate()
{
    // Routines end with the object; a dashboard shown again reads out again.
    if (started && !displaying && enabled()) {
        displaying = true;
        StartRoutine(LateDisplay());
    }
}

void Vdx_DashboardInputs::OnDeactivate() { displaying = false; }

void Vdx_DashboardInputs::SetLabels()
{
    engine::TruckController* truck = gameObject().GetScene()->FindOfType<engine::TruckController>();
    // Bound even when null: GetValues then returns early and the readouts keep their last values.
    currentCarController = truck;
    // The gauge is the live fuel, newer than the saved figure while the same truck drives on:
    // only a truck it has not shown yet (the first, or one the dealership put in its place)
    // shows what was saved for it.
    if (!truck || truck == fuelTruck.get()) return;
    fuelTruck = truck;
    if (engine::Image* gauge = FuelGuage.get(); gauge && engine::Stores::IsOpen()) gauge->SetFillAmount(Prefs::Fuel);
}

void Vdx_DashboardInputs::GetVehicle(engine::TruckController* controller)
{
    if (controller && controller->gameObject().Name().find("Clone") == std::string::npos)
        currentCarController = controller;
}

engine::Routine Vdx_DashboardInputs::LateDisplay()
{
    // x goes back to 0 and is then raised to 1, so after the first round the slow part runs every
    // 70 readouts, about 4.9 s at the default 0.07 s wait.
    for (;;) {
        GetValues();
        if (x == kSlowTicks) {
            GetValues2();
            x = 0;
        }
        x += 1;
        co_await engine::Wait(shortWait);
    }
}

// Gives whole units, cut and not rounded: 87.9 reads "87". From 200 up the text is built in
// freshSpeed, so the returned reference holds only until the next such call.
const std::string& Vdx_DashboardInputs::SpeedText(float shown)
{
    // A negative, infinite or NaN speed reads 0; cast to size_t as it is, it would give a
    // meaningless index.
    if (!std::isfinite(shown) || shown < 0.0f) shown = 0.0f;
    if (shown < static_cast<float>(kCachedSpeeds)) return _kmhStrings[static_cast<size_t>(shown)];
    // The cap keeps the cast within the range of long long, where a larger float would be
    // undefined behaviour.
    freshSpeed = fmt::format("{}", static_cast<long long>(std::min(shown, 1e9f)));
    return freshSpeed;
}

std::string_view Vdx_DashboardInputs::GearText(int gearIndex)
{
    static constexpr std::array<std::string_view, 7> kLabels { "D2", "D5", "D6", "D8", "D10", "D11", "D12" };
    // A twelve-speed box has more gears than labels: the top ones all read as the top label.
    if (gearIndex < 0) gearIndex = 0;
    // Index 5 reads "D11"; 6 and everything above it, such as 11, read "D12".
    if (gearIndex >= static_cast<int>(kLabels.size())) gearIndex = static_cast<int>(kLabels.size()) - 1;
    return kLabels[static_cast<size_t>(gearIndex)];
}

// Only z is replaced, so a dial that is tilted in the cab keeps its x and y angles.
void Vdx_DashboardInputs::TurnNeedle(engine::GameObject& needle, float degrees)
{
    glm::vec3 angles = needle.transform().eulerAngles();
    needle.transform().SetEulerAngles({ angles.x, angles.y, degrees });
}

// Only the labels of the view in use are written; the other view's keep their last text until
// SetInside switches over. In miles a speed of 100 km/h shows as 62.
void Vdx_DashboardInputs::GetValues()
{
    engine::TruckController* truck = currentCarController.get();
    if (!Alive(truck)) return;
    const float speed = truck->speed;
    SetText(isInside ? KMHLabelInside.get() : KMHLabel.get(), SpeedText(isKmh ? speed : speed * kMilesPerKm));

    std::string_view gear;
    // A shift under way wins over the direction, so changing gear in reverse reads "N" and not
    // "R".
    if (truck->changingGear)
        gear = "N";
    else if (truck->direction < 0)
        gear = "R";
    else
        gear = GearText(truck->currentGear);
    SetText(isInside ? GearLabelInside.get() : GearLabel.get(), gear);

    RPMNeedleRotation = truck->engineRPM / kCabRpmPerDegree;
    engine::GameObject* needle = RPMNeedle.get();
    engine::GameObject* screen = screenRpmNeedle.get();
    // At 1500 rpm the screen's needle stands at 100 − 120 = −20 degrees, while a cab needle, with
    // 70 rpm to the degree, stands at about 78.6.
    const float screenAngle = kRpmZero - truck->engineRPM / kScreenRpmPerDegree;
    if (needle) TurnNeedle(*needle, needle == screen ? screenAngle : kRpmZero - RPMNeedleRotation);
    // In the cab view the dashboard's own dial stays on screen: it keeps reading too.
    if (screen && screen != needle) TurnNeedle(*screen, screenAngle);
    if (engine::GameObject* kmh = KmhNeedle.get()) {
        // Always in km/h, whatever unit the label shows: at 100 km/h the needle stands at 136 −
        // 160 = −24 degrees.
        KMHNeedleRotation = speed * kKmhDegreesPerKmh;
        TurnNeedle(*kmh, kKmhZero - KMHNeedleRotation);
    }

    const float used = truck->currentConsumption * kConsumptionScale;
    // A single NaN would stay in the sum and reach the gauge, and a negative figure would put fuel
    // back, so both are dropped.
    if (std::isfinite(used) && used > 0.0f) totalConsumption += used;
    StopEmptyEngine();
}

// Runs at every readout, after GetValues has found the truck alive, which is why the pointer is
// not tested again here. The fill is read afresh, so a refill frees the engine at once, before
// GetValues2 clears isFuelRunOut. An engine still starting is left until it runs.
void Vdx_DashboardInputs::StopEmptyEngine()
{
    // An empty tank keeps the engine off, whichever control tries to start it.
    engine::TruckController* truck = currentCarController.get();
    engine::Image* gauge = FuelGuage.get();
    if (!isFuelRunOut || !gauge || gauge->fillAmount() >= kEmptyFuel) return;
    if (truck->engineRunning && !truck->engineStarting) truck->KillOrStartEngine(false);
}

// 14.5 gives 50 hundredths and so 30 minutes, "14:30". The cap of 99 hundredths gives 59.4,
// rounded to 59, so the minutes never reach 60.
std::string Vdx_DashboardInputs::ClockText(float hour)
{
    if (!std::isfinite(hour) || hour < 0.0f) hour = 0.0f;
    const double h = static_cast<double>(hour);
    const double whole = std::floor(h);
    // Hundredths of the hour, as the clock has always counted them; the small margin keeps
    // 7.05 (stored as 7.0499…) from reading a hundredth short.
    const int hundredths = std::min(99, static_cast<int>((h - whole) * 100.0 + 1e-4));
    const int minutes = static_cast<int>(std::lround(hundredths * 60.0 / 100.0));
    return fmt::format("{}:{:02d}", static_cast<int>(whole), minutes);
}

void Vdx_DashboardInputs::GetValues2()
{
    if (engine::Sky* clock = sky.get()) SetText(Hour.get(), ClockText(clock->cycle.Hour()));
    engine::Image* gauge = FuelGuage.get();
    if (gauge) {
        // The sum is cleared as soon as it is taken off, so the same fuel is not charged again
        // next time.
        gauge->SetFillAmount(gauge->fillAmount() - totalConsumption);
        totalConsumption = 0.0f;
        // A refill (road assistance, a service station) arms the warnings for the next tank.
        if (messageShown && gauge->fillAmount() >= kLowFuel) messageShown = false;
        // The flags are re-armed before the levels are tested. If one update takes the fill below
        // both limits, the low-fuel message is shown first and FuelRunOut then hides it.
        if (isFuelRunOut && gauge->fillAmount() >= kEmptyFuel) isFuelRunOut = false;
        if (!messageShown && gauge->fillAmount() < kLowFuel) ShowFuelMessage();
        if (!isFuelRunOut && gauge->fillAmount() < kEmptyFuel) FuelRunOut();
    }
    engine::TruckController* truck = currentCarController.get();
    if (Alive(truck) && truck->speed > kRescueSpeed) CallRescue();
}

void Vdx_DashboardInputs::CallRescue()
{
    // Road assistance without charge; the rescue menu may not be part of this scene.
    engine::GameObject* menu = gameObject().GetScene()->Find("UI/RescueMenu");
    engine::ActionBinding rescue;
    rescue.component = "RescueTruck";
    rescue.call = "Rescue";
    rescue.argument = true;
    // Bound by name at each call, so the rescue works whenever the menu is there. A non-empty
    // answer is the reason it could not be bound; it is logged once, although a truck that stays
    // above the limit comes back here at every slow update.
    std::string problem = rescue.Bind(menu, engine::ComponentOperation::Takes::Nothing);
    if (!problem.empty()) {
        if (!rescueMissingReported)
            engine::Log::Info(
                "dashboard: UI/RescueMenu: {}; a truck above {} km/h is left as it is", problem, kRescueSpeed);
        rescueMissingReported = true;
        return;
    }
    rescue.operation->invoke(*rescue.target.get(), rescue.argument);
}

void Vdx_DashboardInputs::ShowFuelMessage()
{
    engine::Image* gauge = FuelGuage.get();
    engine::GameObject* fuel = gauge ? gauge->gameObject().Parent() : nullptr;
    engine::GameObject* message = fuel ? fuel->Find("Message") : nullptr;
    if (!message) {
        engine::Log::Warn("dashboard: {}: no fuel message to show", fuel ? fuel->Path() : std::string("fuel gauge"));
        // Marked as shown even without a message object, so that the warning is not logged again
        // at every slow update.
        messageShown = true;
        return;
    }
    if (engine::GameObject* text = message->Find("Image/Text")) SetText(text->Get<engine::Text>(), "Low fuel!");
    message->SetActive(true);
    // An earlier countdown is stopped first, or it would hide the new message before its ten
    // seconds are up.
    StopRoutine(messageHide);
    messageHide = StartRoutine(HideFuelMessage());
    messageShown = true;
}

engine::Routine Vdx_DashboardInputs::HideFuelMessage()
{
    co_await engine::Wait(kMessageSeconds);
    if (engine::GameObject* message = gameObject().GetScene()->Find(kFuelMessage)) message->SetActive(false);
}

void Vdx_DashboardInputs::FuelRunOut()
{
    engine::Scene& scene = *gameObject().GetScene();
    // The low-fuel message gives way to the assistance button, and its countdown has nothing left
    // to hide.
    StopRoutine(messageHide);
    if (engine::GameObject* message = scene.Find(kFuelMessage)) message->SetActive(false);
    engine::Image* gauge = FuelGuage.get();
    engine::GameObject* fuel = gauge ? gauge->gameObject().Parent() : nullptr;
    if (engine::GameObject* assistance = fuel ? fuel->Find("FuelRunOut") : nullptr)
        assistance->SetActive(true);
    else
        engine::Log::Warn(
            "dashboard: {}: no road-assistance button to show", fuel ? fuel->Path() : std::string("fuel gauge"));
    if (engine::TruckController* truck = currentCarController.get(); Alive(truck) && truck->engineRunning)
        truck->KillOrStartEngine(false);
    // From here on StopEmptyEngine stops any restart until the gauge is filled to kEmptyFuel or
    // more.
    isFuelRunOut = true;
    if (auto* buttons = gameObject().Get<DashboardButtons>()) buttons->isWreckOrFuelOut = true;
}

void Vdx_DashboardInputs::SetInside(bool inside) { isInside = inside; }

// A null needle leaves the current one bound. Handing back the dashboard's own rev needle makes
// GetValues return to the screen's scale for it.
void Vdx_DashboardInputs::SetNeedles(engine::Transform* rpmNeedle, engine::Transform* kmhNeedle)
{
    if (rpmNeedle) RPMNeedle = &rpmNeedle->gameObject();
    if (kmhNeedle) KmhNeedle = &kmhNeedle->gameObject();
}

} // namespace game
