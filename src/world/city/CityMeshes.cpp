/*
 * Turns the filled builders into scene objects, one for each material that received faces. The
 * array index doubles as the material kind, which ties builder, name suffix and shared material
 * together.
 */
#include "world/city/CityMeshes.h"

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

namespace game {

std::vector<engine::GameObject*> CityMeshes::Emit(
    engine::Scene& scene, engine::GameObject* parent, const std::string& name, int layer, bool castShadows)
{
    // Same order as Kind, since the loop index picks both the suffix and the material.
    static const char* const kSuffix[CityMaterials::kKindCount]
        = { "Painted", "Asphalt", "Concrete", "Paint", "Glass", "LitWindows", "Lamps" };
    std::vector<engine::GameObject*> made;
    for (size_t i = 0; i < builders.size(); ++i) {
        if (builders[i].Empty()) continue;
        engine::GameObject* object = scene.CreateObject(name + kSuffix[i], parent);
        object->SetLayer(layer);
        auto* renderer = object->Add<engine::MeshRenderer>();
        // Finish empties the builder, so a second Emit makes objects only for faces added since.
        renderer->SetMesh(builders[i].Finish(object->Name()));
        renderer->SetSharedMaterial(CityMaterials::Get(static_cast<CityMaterials::Kind>(i)));
        renderer->castShadows = castShadows;
        made.push_back(object);
    }
    return made;
}

} // namespace game
