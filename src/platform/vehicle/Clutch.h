#pragma once

#include <string>

#include <tl/expected.hpp>

namespace engine {

class Reflector;

/// The automated clutch of a truck gearbox: how much it can pass and how it closes.
struct ClutchSettings {
    float maxTorque = 4000.0f; ///< N·m a closed clutch passes before it slips (above the engine's peak)
    /// Launch: from this engine rpm the clutch starts to take the engine's torque...
    float engageRpm = 700.0f;
    /// ... and by this one it takes twice the engine's torque, so a launch holds the engine
    /// about midway.
    float lockRpm = 1000.0f;
    float closeRate = 4.0f; ///< engagement per second it closes by once the road turns the gearbox fast enough

    void Reflect(Reflector& r);
    [[nodiscard]] tl::expected<void, std::string> Check() const;
};

/// Engagement of the clutch, 0 (open) to 1 (closed), worked the way an automated manual
/// gearbox works it: open while no gear is in or the engine is off; during a launch it passes
/// about the engine's own torque, so the engine holds its launch speed while the truck gathers
/// way; once the road turns the gearbox faster than idle it closes smoothly and stays closed.
class Clutch {
public:
    explicit Clutch(ClutchSettings settings = {});

    const ClutchSettings& Settings() const { return settings; }

    float Engagement() const { return engagement; }
    void SetEngagement(float value);
    /// N·m the clutch can pass at its present engagement.
    float Capacity() const { return engagement * settings.maxTorque; }

    /// Works the clutch for a step of `dt` s. `engineRpm` is the crank, `inputRpm` the gearbox
    /// input shaft as the wheels turn it through the selected gear (negative when the truck
    /// rolls against the gear), `engineTorque` N·m the engine gives now, `idleRpm` its idle.
    void Update(float engineRpm, float inputRpm, float engineTorque, float throttle, float idleRpm, bool inGear,
        bool engineRunning, float dt);

private:
    ClutchSettings settings;
    float engagement = 0.0f;
    float byRoad = 0.0f; ///< the part the road speed asks for, closing at closeRate
};

} // namespace engine
