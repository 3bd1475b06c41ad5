/*
 * Turns one city into scene objects, with a single plan as the source for every step. Buildings,
 * props and greenery are first collected in CityMeshes, then emitted under objects that share the
 * city's frame. Ground and section content is skipped when its parent is null.
 */
#include "world/city/CityBuilder.h"

#include <algorithm>

#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "world/city/CityAreas.h"
#include "world/city/CityBuildings.h"
#include "world/city/CityFurniture.h"
#include "world/city/CityGround.h"
#include "world/city/CityMeshes.h"
#include "world/city/CityPlan.h"
#include "world/city/NightGlow.h"

namespace game {

namespace {

// An empty object on the city's frame, so the meshes and colliders under it are in that frame.
engine::GameObject* FrameObject(
    engine::Scene& scene, const CityPlan& plan, const std::string& name, engine::GameObject* parent, int layer)
{
    engine::GameObject* object = scene.CreateObject(name, parent);
    // Only x and z come from the plan's origin. With y at zero, heights such as a building's base
    // can be used unchanged in this frame, provided the rotation only turns about the vertical
    // axis.
    object->transform().SetPositionAndRotation({ plan.origin.x, 0.0f, plan.origin.z }, plan.rotation);
    object->SetLayer(layer);
    return object;
}

} // namespace

void CityBuilder::Build(engine::Scene& scene, const WorldMap& map, const WorldMap::City& city, const CityLayout& layout,
    const CityParents& parents)
{
    const CityPlan plan = CityPlan::Make(map, city, layout);
    if (parents.ground) CityGround::Build(scene, plan, parents.ground);

    if (parents.section) {
        const int buildingsLayer = std::max(0, engine::Layers::NameToLayer("Buildings"));
        engine::GameObject* buildings = FrameObject(scene, plan, "Buildings", parents.section, buildingsLayer);
        CityMeshes buildingMeshes;
        // The colliders' object gets the same frame as the meshes, because both are filled with
        // the same plan coordinates and would drift apart otherwise.
        CityBuildings::Build(plan, buildingMeshes, *FrameObject(scene, plan, "Colliders", buildings, buildingsLayer));
        buildingMeshes.Emit(scene, buildings, "Buildings", buildingsLayer, true);

        const int propsLayer = std::max(0, engine::Layers::NameToLayer("Props"));
        engine::GameObject* props = FrameObject(scene, plan, "Props", parents.section, propsLayer);
        CityMeshes propMeshes;
        CityFurniture::BuildProps(plan, propMeshes, *FrameObject(scene, plan, "Colliders", props, propsLayer));
        propMeshes.Emit(scene, props, "Props", propsLayer, true);
        props->Add<NightGlow>();

        const int treeLayer = std::max(0, engine::Layers::NameToLayer("Tree"));
        engine::GameObject* green = FrameObject(scene, plan, "Grass", parents.section, treeLayer);
        // Kept apart because the two are emitted with a different last argument.
        CityMeshes trees, grass;
        CityFurniture::BuildNature(plan, trees, grass);
        trees.Emit(scene, green, "Trees", treeLayer, true);
        grass.Emit(scene, green, "Tufts", treeLayer, false);
    }

    // Runs without a section too, since it tests each parent it needs itself.
    CityAreas::Build(scene, map, city, layout, plan, parents);
}

} // namespace game
