/*
 * Registers a subsystem factory during static initialisation; once started, the subsystem loads
 * the vehicle settings, if their file exists, and passes the fixed step on to Time.
 */
#include "platform/vehicle/VehicleSubsystem.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/time/Time.h"
#include "platform/vehicle/VehicleSettings.h"

namespace engine {

namespace {
const bool registered = [] {
    AppSubsystem::RegisterFactory(VehicleSubsystem::kOrder,
        [](const AppOptions&) -> std::unique_ptr<AppSubsystem> { return std::make_unique<VehicleSubsystem>(); });
    return true;
}();
} // namespace

bool VehicleSubsystem::Start(const AppOptions& options)
{
    VehicleSettings& settings = VehicleSettings::Get();
    std::filesystem::path file = Paths::Asset(VehicleSettings::kConfigFile);
    // Selects the overload of exists that does not throw; a path that cannot be examined then
    // counts as absent.
    std::error_code ignored;
    if (std::filesystem::exists(file, ignored)) {
        // Bad settings are not worth refusing to start over; the built-in ones drive fine.
        if (auto loaded = settings.Load(file); !loaded)
            Log::Warn("vehicle: {}; using the built-in settings", loaded.error());
    }
    // Applied after loading, so the start option wins over the file's controllerType.
    if (options.touch) settings.controllerType = ControllerType::Touch;
    Time::SetFixedStep(settings.fixedTimeStep);
    return true;
}

} // namespace engine
