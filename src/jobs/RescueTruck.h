#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace game {

/// Road assistance, on the dialog "UI/RescueMenu": puts a stuck truck back on the road for a
/// flat fee (or for a completed rewarded video, where one can be shown). With a trailer coupled
/// the rig goes to the nearest point of the running route, facing the way the route is driven,
/// the trailer hitched behind; without one the truck goes to the truck spawn of the city whose
/// trailer yard is nearest. The dialog pauses the game while it is open.
class RescueTruck : public engine::Component {
public:
    static constexpr float kFee = 500.0f; ///< money for one rescue
    static constexpr float kTrafficClearance = 15.0f; ///< m around the route point cleared of traffic
    static constexpr float kFarAway = 1500000.0f; ///< m: a route point must be nearer than this

    /// The first instance; the reward action for "truckRecuse" runs on it.
    static engine::ObjRef<RescueTruck> Instans;

    /// Where a rescue puts the truck, and the rule that chose it.
    struct Place {
        glm::vec3 position { 0.0f };
        glm::quat rotation { 1.0f, 0.0f, 0.0f, 0.0f };
        bool onRoute = false; ///< a route point (else a city's truck spawn)
        std::string city; ///< the spawn point's city when not on the route
    };

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnDestroy() override;

    /// Opens the dialog with the fee, pausing the game.
    void ShowUI();
    /// Closes the dialog and lets time run again.
    void HideUI();
    /// The video button: asks for a rewarded video, when there is anything to show one.
    void Video();
    /// Moves the rig (see the class), charges the fee unless `isRewarded`, closes the dialog.
    void Rescue(bool isRewarded);
    /// The reward action for "truckRecuse": a free rescue.
    void TruckRecus();

    /// Where the truck in `scene` would be put now: on the route with a trailer coupled (and a
    /// route to go to), else at the nearest city's truck spawn; nothing without either.
    static std::optional<Place> Target(const engine::Scene& scene, const engine::GameObject& truck, bool withTrailer);

private:
    engine::GameObject* Truck() const;
    engine::GameObject* CoupledTrailer() const;
    void ClearTraffic(const glm::vec3& around) const;
};

} // namespace game
