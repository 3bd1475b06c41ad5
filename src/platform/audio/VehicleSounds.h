#pragma once

#include <vector>

namespace engine {

/// The truck's own sounds, synthesised as mono samples at Synth::kRate in -1..1. Loops fit
/// whole cycles of everything in them, so they repeat without a seam.
class VehicleSounds {
public:
    /// Loop: a six-cylinder diesel idling at 720 rpm; pitch 1 is idle, so pitch = rpm / 720.
    static std::vector<float> EngineLoop();
    /// Starter cranking, the engine catching after about 1 s, revving and settling to idle.
    static std::vector<float> EngineStart();
    /// Fuel cut: the engine runs down and rocks to a stop.
    static std::vector<float> EngineStop();
    /// Loop: a three-trumpet air horn, steady, for as long as it is held.
    static std::vector<float> Horn();
    /// The burst of air when the brakes let go; `variant` 1 or 2.
    static std::vector<float> AirBrakeRelease(int variant);
    /// A short hiss and clack as the brake pedal comes back.
    static std::vector<float> BrakeRelease();
    /// Loop: the retarder's whine and rush; pitch follows road speed.
    static std::vector<float> Retarder();
    /// Lever, air valve and the gear engaging.
    static std::vector<float> GearShift();
};

} // namespace engine
