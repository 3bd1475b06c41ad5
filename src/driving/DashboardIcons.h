#pragma once

namespace game {

/// The cab controls' icons, drawn in code and added to the sprite library under the names
/// below. White on transparent, so an Image's colour tints them.
class DashboardIcons {
public:
    static constexpr const char* kLowBeam = "LowBeam";
    static constexpr const char* kHighBeam = "HighBeam";
    static constexpr const char* kCamera = "CameraView";
    static constexpr const char* kWiper = "Wiper";
    static constexpr const char* kPower = "Power";
    static constexpr const char* kIndicatorLeft = "IndicatorLeft";
    static constexpr const char* kIndicatorRight = "IndicatorRight";
    static constexpr const char* kHazard = "Hazard";
    static constexpr const char* kChevronUp = "ChevronUp";
    static constexpr const char* kChevronDown = "ChevronDown";
    static constexpr const char* kCruise = "Cruise";
    static constexpr const char* kPause = "PauseBars";
    static constexpr const char* kTowTruck = "TowTruck";

    /// Adds every icon, once per engine context (later calls return at once).
    static void Register();
};

} // namespace game
