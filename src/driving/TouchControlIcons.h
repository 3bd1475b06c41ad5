#pragma once

namespace game {

/// The touch controls' own icons, drawn in code and added to the sprite library under the
/// names below. White on transparent, so an Image's colour tints them.
class TouchControlIcons {
public:
    static constexpr const char* kHorn = "TouchHorn"; ///< a trumpet horn with sound waves
    static constexpr const char* kRetarder = "TouchRetarder"; ///< the retarder's stalk and its notches
    static constexpr const char* kWheel = "TouchWheel"; ///< rim, three spokes and the hub
    static constexpr const char* kTilt = "TouchTilt"; ///< a phone held sideways between two turn arrows

    /// Adds every icon, once per engine context (later calls return at once).
    static void Register();
};

} // namespace game
