#pragma once

#include <array>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "world/CabDashboard.h"

namespace engine {
class Image;
class Sky;
class Text;
class Transform;
class TruckController;
} // namespace engine

namespace game {

/// The dashboard's readouts, on "UI/DashBoard": speed as a number and a needle, the engine's
/// revolutions, the gear letter, the clock, and the fuel gauge, which is the game's live fuel
/// level: it burns fuel from it, warns "Low fuel!", stops the engine and offers road assistance
/// when the tank runs dry, and calls road assistance above 250 km/h.
class Vdx_DashboardInputs : public engine::Component, public CabDashboard {
public:
    static constexpr float kLowFuel = 0.3f; ///< share of a tank below which "Low fuel!" shows
    static constexpr float kEmptyFuel = 0.01f; ///< share of a tank below which the engine stops
    static constexpr float kRescueSpeed = 250.0f; ///< km/h above which road assistance comes
    static constexpr int kSlowTicks = 70; ///< readouts between clock and fuel updates
    static constexpr float kRpmZero = 100.0f; ///< needle angle (degrees, z) at 0 rpm
    static constexpr float kKmhZero = 136.0f; ///< needle angle at 0 km/h
    static constexpr float kCabRpmPerDegree = 70.0f; ///< the cab's rev counter is marked for this
    static constexpr float kKmhDegreesPerKmh = 1.6f;
    /// The screen's rev counter spreads the engine's 0..2500 rpm over 200 degrees.
    static constexpr float kScreenRpmPerDegree = 12.5f;
    static constexpr float kMilesPerKm = 0.62f;

    engine::ObjRef<engine::GameObject> RPMNeedle;
    engine::ObjRef<engine::GameObject> KmhNeedle; ///< optional
    engine::ObjRef<engine::Text> KMHLabel;
    engine::ObjRef<engine::Text> KMHLabelInside; ///< the cab view's speed
    engine::ObjRef<engine::Text> SpeedType; ///< "MPH" in miles
    engine::ObjRef<engine::Text> GearLabel;
    engine::ObjRef<engine::Text> GearLabelInside;
    engine::ObjRef<engine::Text> Hour;
    engine::ObjRef<engine::Image> FuelGuage; ///< "UI/DashBoard/Fuel/Radial"; its fill is the fuel level
    bool isInside = false; ///< the cab view is running: speed and gear go to its labels
    std::array<std::string, 201> _kmhStrings; ///< "0" to "199", built at start
    engine::ObjRef<engine::TruckController> currentCarController;
    bool isFuelRunOut = false;
    bool isKmh = true;
    float KMHNeedleRotation = 0.0f; ///< degrees
    float RPMNeedleRotation = 0.0f; ///< degrees on the cab's rev counter
    bool messageShown = false;
    float shortWait = 0.07f; ///< s between readouts
    engine::ObjRef<engine::Sky> sky;
    float totalConsumption = 0.0f; ///< share of a full tank used since the gauge last moved
    int x = 0; ///< readouts since the last slow update

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnStart() override;
    void OnActivate() override;
    void OnDeactivate() override;

    /// Re-binds to the scene's truck. A truck other than the one bound before (the first, or one
    /// the dealership put in its place) shows its saved fuel; the same truck keeps the gauge.
    void SetLabels();
    engine::Routine LateDisplay();
    /// Speed, gear, needles and the fuel used since the last readout.
    void GetValues();
    /// Clock, fuel gauge and its warnings, and road assistance for a runaway truck.
    void GetValues2();
    void ShowFuelMessage();
    void FuelRunOut();
    /// Adopts `controller` unless its object's name contains "Clone".
    void GetVehicle(engine::TruckController* controller);

    /// "0:00" to "23:59" for an hour of the day with its fraction (14.5 reads "14:30").
    static std::string ClockText(float hour);
    /// "D2" .. "D12" for a forward gear index.
    static std::string_view GearText(int gearIndex);

    // CabDashboard
    void SetInside(bool inside) override;
    void SetNeedles(engine::Transform* rpmNeedle, engine::Transform* kmhNeedle) override;

private:
    engine::Routine HideFuelMessage();
    const std::string& SpeedText(float shown);
    void TurnNeedle(engine::GameObject& needle, float degrees);
    void CallRescue();
    void StopEmptyEngine();

    engine::ObjRef<engine::GameObject> screenRpmNeedle; ///< the dashboard's own, turned in the cab view too
    engine::ObjRef<engine::TruckController> fuelTruck; ///< the truck whose fuel the gauge holds
    engine::RoutineId messageHide {};
    bool started = false;
    bool displaying = false;
    bool rescueMissingReported = false;
    std::string freshSpeed; ///< speeds of 200 and more
};

} // namespace game
