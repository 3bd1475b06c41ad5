#pragma once

#include "world/city/CityPlan.h"

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace game {

/// The drivable part of a city, always on under "Ground": street surfaces, pavements with
/// kerbs, the concrete of the yard pad and the station aprons, the markings and the parking
/// bay, with one static mesh collider on the "Road" layer.
class CityGround {
public:
    /// Lower than the main street where surfaces meet, so overlapping asphalt never flickers.
    static constexpr float kSideDrop = 0.02f;
    static constexpr float kKerb = 0.15f; ///< metres of kerb above the street

    /// Makes "<city>Streets" under `ground`; returns it.
    static engine::GameObject* Build(engine::Scene& scene, const CityPlan& plan, engine::GameObject* ground);
};

} // namespace game
