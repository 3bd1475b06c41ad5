#pragma once

#include "world/city/CityPlan.h"

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace game {

class CityMeshes;

/// The houses, blocks and landmarks of a city, by its style: walls, roofs and windows (some lit,
/// glowing at night) merged into the section's meshes, and a box collider per building.
class CityBuildings {
public:
    /// Adds every building of `plan` to `meshes` (in the city's frame) and its collider to
    /// `colliders` (an object placed on the city's frame).
    static void Build(const CityPlan& plan, CityMeshes& meshes, engine::GameObject& colliders);
    /// One building's faces.
    static void Add(const CityPlan::Building& building, CityMeshes& meshes);
};

} // namespace game
