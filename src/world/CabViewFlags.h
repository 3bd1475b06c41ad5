#pragma once

namespace game {

/// What the cab view tells the game scene controller `Init` (Part 2.1) on the main camera: its
/// `isInside` and `isInterior` flags (Part 6.3, cab view steps 12, 13 and their undoing). `Init`
/// derives from this class as well as from engine::Component; the cab view finds it with
/// `Get<CabViewFlags>()` on the object tagged "MainCamera", so nothing has to be connected.
class CabViewFlags {
public:
    virtual ~CabViewFlags() = default;
    virtual void SetInside(bool inside) = 0; ///< Init.isInside
    virtual void SetInterior(bool interior) = 0; ///< Init.isInterior
};

} // namespace game
