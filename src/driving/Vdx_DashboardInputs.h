#pragma once

#include <array>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {
class Image;
class Sky;
class Text;
class TruckController;
} // namespace engine

namespace game {

/// The dashboard's readouts, on "UI/DashBoard": speed as a number and a needle, the engine's
/// revolutions, the gear letter, the clock, and the fuel gauge, which is the game's live fuel
/// level: it burns fuel from it, warns "Low fuel!", stops the engine and offers road assistance
/// when the tank runs dry, and calls road assistance above 250 km/h.
class Vdx_DashboardInputs : public engine::Component {
public:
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
    float KMHNeedleRotation = 0.0f;
    float RPMNeedleRotation = 0.0f;
    bool messageShown = false;
    float shortWait = 0.07f; ///< s between readouts
    engine::ObjRef<engine::Sky> sky;
    float totalConsumption = 0.0f; ///< share of a full tank used since the gauge last moved
    int x = 0; ///< readouts since the last slow update

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;

    /// Re-binds to the scene's truck and sets the gauge to the saved fuel.
    void SetLabels();
    engine::Routine LateDisplay();
    void GetValues();
    void GetValues2();
    void ShowFuelMessage();
    void FuelRunOut();
    /// Adopts `controller` unless its object's name contains "Clone".
    void GetVehicle(engine::TruckController* controller);
};

} // namespace game
