#pragma once

namespace game {

/// What the cab view tells the game scene controller `Init` on the main camera: its
/// `isInside` and `isInterior` flags, set on entering the cab and cleared on leaving it. `Init`
/// derives from this class as well as from engine::Component; the cab view finds it with
/// `Get<CabViewFlags>()` on the object tagged "MainCamera", so nothing has to be connected.
class CabViewFlags {
public:
    virtual ~CabViewFlags() = default;
    virtual void SetInside(bool inside) = 0; ///< Init.isInside
    virtual void SetInterior(bool interior) = 0; ///< Init.isInterior
};

} // namespace game
