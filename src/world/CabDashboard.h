#pragma once

namespace engine {
class Transform;
} // namespace engine

namespace game {

/// What the cab view tells the dashboard readouts (`Vdx_DashboardInputs`) on
/// "UI/DashBoard": their `isInside` flag and which needles they turn. The readouts derive from
/// this class as well as from engine::Component and are found with `Get<CabDashboard>()`.
class CabDashboard {
public:
    virtual ~CabDashboard() = default;
    virtual void SetInside(bool inside) = 0; ///< isInside
    /// RPMNeedle and KmhNeedle; a null needle leaves that one as it is.
    virtual void SetNeedles(engine::Transform* rpmNeedle, engine::Transform* kmhNeedle) = 0;
};

} // namespace game
