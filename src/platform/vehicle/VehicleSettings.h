#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>
#include <tl/expected.hpp>

namespace engine {

enum class SpeedUnit { Kmh, Mph };
enum class DashboardType { Standard, None };
enum class ControllerType { Keyboard, Touch };

/// The vehicle package's global settings, shared by every truck and read by the game's
/// dashboard, touch controls and menus. Loaded from assets/config/vehicle.json at start; the
/// game changes the controller type and steering flags at run time. Main thread only.
class VehicleSettings {
public:
    static constexpr const char* kConfigFile = "config/vehicle.json"; ///< under the assets folder

    SpeedUnit speedUnit = SpeedUnit::Kmh;
    /// None: the package's dashboard readouts switch themselves off.
    DashboardType dashboardType = DashboardType::Standard;
    /// Keyboard: the truck reads the keys itself. Touch: the game's touch controls write its inputs.
    ControllerType controllerType = ControllerType::Keyboard;
    bool useAccelerometerForSteering = false; ///< touch steering by tilting the device
    bool useSteeringWheelForSteering = false; ///< touch steering by the on-screen wheel
    float fixedTimeStep = 0.02f; ///< s of physics per fixed step; the game restores this after pauses

    /// Hooks the game sets to hand the package saved state it cannot read itself. Unset, they
    /// answer false (and a trailer keeps its scene-set coupling).
    /// Whether the trailer of the running job was coupled when the game was saved.
    std::function<bool()> savedTrailerCoupled;
    /// Whether the player's chosen camera is the cab view (the engine starts more quietly there).
    std::function<bool()> savedCabView;

    /// The one instance.
    static VehicleSettings& Get();
    /// Back to the built-in values, hooks cleared (tests).
    static void Reset();

    /// Reads the settings from a JSON object; names it leaves out keep their values. The error
    /// names the first bad entry ("speedUnit must be \"kmh\" or \"mph\""); nothing is changed then.
    [[nodiscard]] tl::expected<void, std::string> Read(const nlohmann::json& document);
    /// Read from a file. The error names the file.
    [[nodiscard]] tl::expected<void, std::string> Load(const std::filesystem::path& file);

    bool SavedTrailerCoupled() const { return savedTrailerCoupled && savedTrailerCoupled(); }
    bool SavedCabView() const { return savedCabView && savedCabView(); }
};

} // namespace engine
