#pragma once

#include "platform/scene/Component.h"

namespace engine {
class Collider;
class GameObject;
} // namespace engine

namespace game {

/// Delivery area "Areas/DeliverAreas/<city>": a box trigger volume named after its city, with
/// the park point "ParkPoint" where the route puts the park spot. Driving in with the job's
/// trailer coupled offers the park button; it has no scene-set fields.
class DeliverArea : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    /// Whether `other` is part of the driven truck: its parent is tagged "Player" and a truck
    /// controller sits on it or above it.
    static bool IsTruck(const engine::Collider& other);

private:
    void BindParkButton(bool bind);

    int parkButtonAction = 0; ///< id of the park button's action, 0 when none is bound
};

} // namespace game
