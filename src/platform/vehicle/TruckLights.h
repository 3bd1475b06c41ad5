#pragma once

namespace engine {

class GameObject;

/// The truck's light objects under "Chassis/Lights", as the package switches them when the
/// keyboard drives (with touch controls the game's dashboard switches them itself):
/// "HeadLight" with either beam, "Brake" while braking or as tail lights with the headlights,
/// "Reverse" in reverse. Missing objects are skipped.
class TruckLights {
public:
    /// Headlight switch: off, low beam, high beam, off.
    static void Cycle(bool& lowBeam, bool& highBeam);
    static void Apply(GameObject& vehicle, bool lowBeam, bool highBeam, bool braking, bool reversing);
};

} // namespace engine
