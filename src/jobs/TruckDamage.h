#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/time/Routine.h"
#include "platform/time/RoutineId.h"

namespace engine {
class Image;
} // namespace engine

namespace game {

/// Wear from collisions, on every truck template and added to a placed trailer. On the truck a
/// hard contact lowers the condition ring "UI/DashBoard/RPM/TruckDamage/Radial" (and
/// Prefs::TruckDamage), warns once below 30 % and wrecks the truck at 0: the engine stops and the
/// wreck sign shows. On a trailer a contact above 3 m/s lowers Prefs::TrailerDamage and shows the
/// cargo notice on the dashboard's job line for 3 s. One contact counts per 3 s.
class TruckDamage : public engine::Component {
public:
    static constexpr const char* kGaugePath = "UI/DashBoard/RPM/TruckDamage/Radial";
    static constexpr const char* kJobLinePath = "UI/DashBoard/BottomBg";
    static constexpr float kCooldownSeconds = 3.0f; ///< s of game time after a contact before the next counts
    static constexpr float kCargoNoticeSeconds = 3.0f;
    static constexpr float kEngineNoticeSeconds = 10.0f;
    static constexpr float kTruckWear = 800.0f; ///< m/s of contact speed that wear out a whole truck
    static constexpr float kCargoWear = 1000.0f; ///< m/s of contact speed that spoil a whole cargo
    static constexpr float kCargoThreshold = 3.0f; ///< m/s a trailer contact must exceed to harm the cargo
    static constexpr float kWreckedAtOrBelow = 0.05f; ///< condition that snaps to 0
    static constexpr float kWarnBelow = 0.3f;

    /// On a trailer (contacts wear the cargo) rather than a truck (they wear the truck).
    bool isTrailer = false;
    engine::ObjRef<engine::Image> damage; ///< the condition ring; its fill is the condition, 1 = intact
    int layer = -1; ///< the physics layer "Road": contacts with it do no damage
    bool getDamage = true; ///< a contact may do damage (false during the cooldown)
    bool isRescueShowing = false; ///< this wreck has been handled
    bool messageShown = false; ///< the engine warning has been shown for this wear

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnContactBegin(const engine::Contact& contact) override;

    /// Stops the engine, shows the wreck sign and locks the start button until a repair.
    void Wreck();
    /// "Engine needs to be repaired!" over the condition ring for 10 s, unless wrecked.
    void ShowEngineMessage();

    /// The truck's condition after a contact at `speed` m/s: lowered by speed / 800, and 0 once
    /// it is not above 0.05.
    static float WornTruck(float condition, float speed);

private:
    /// The other side is a part of this vehicle (the cab touching its own frame).
    bool OwnPart(const engine::Contact& contact) const;
    void WearTruck(float speed);
    void WearCargo(float speed);
    engine::GameObject* GaugeSibling(const char* name) const;
    engine::Routine Cooldown();
    engine::Routine CargoNotice();
    engine::Routine HideEngineMessage();

    engine::RoutineId cargoNotice = engine::RoutineId::Invalid;
    engine::RoutineId engineNotice = engine::RoutineId::Invalid;
    bool missingGaugeReported = false;
};

} // namespace game
