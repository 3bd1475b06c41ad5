#pragma once

#include <array>
#include <string>
#include <vector>

#include "world/city/CityMaterials.h"
#include "world/city/CityMeshBuilder.h"

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace game {

/// One mesh per shared material for a part of a city: whatever is added goes into the builder
/// of its material, and Emit makes one drawn object per material used.
class CityMeshes {
public:
    CityMeshBuilder& operator[](CityMaterials::Kind kind) { return builders[static_cast<size_t>(kind)]; }

    /// Objects "<name><Material>" under `parent` (placed at the parent's origin), one per
    /// material that has faces; returns them.
    std::vector<engine::GameObject*> Emit(
        engine::Scene& scene, engine::GameObject* parent, const std::string& name, int layer, bool castShadows);

private:
    std::array<CityMeshBuilder, CityMaterials::kKindCount> builders;
};

} // namespace game
