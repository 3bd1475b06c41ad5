#pragma once

namespace game {

/// The dashboard readouts' pictures, drawn by code and registered with engine::Sprites once per
/// engine context:
/// - "GaugeRpmDial": the rev counter's scale, 0 to 2500 rpm over 200 degrees from 10 degrees
///   below the left (0 rpm) to 10 degrees below the right, a mark every 100 rpm, a long one every
///   500, the governed range from 2100 rpm in red; square, the needle's hub at its centre;
/// - "GaugeNeedle": a needle pointing up, its hub 12 % up from the bottom;
/// - "GaugeFuelPump", "GaugeTruck", "GaugeClock" (white, tinted by the image);
/// - "GaugeBubbleTail": the little triangle under a message bubble, pointing down.
class GaugeIcons {
public:
    static constexpr float kNeedlePivot = 0.12f; ///< share of the needle's height below its hub

    /// Registers every picture unless this context has them already.
    static void Register();
};

} // namespace game
