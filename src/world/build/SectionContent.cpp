/*
 * Sorts geometry into batches while the world is being built and turns each batch into one
 * rendered object at the end. Builders call At for every piece and append to the mesh it returns;
 * Finish then runs once they are done, choosing parent, layer, material and shadows by kind.
 */
#include "world/build/SectionContent.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "world/build/WorldMaterials.h"
#include "world/build/WorldSite.h"

namespace game {

SectionContent::SectionContent(WorldSite& site)
    : site(site)
{
}

// The first request for a key creates its builder. Map entries do not move, so the reference stays
// good while others are added, until Finish clears them.
MeshBuilder& SectionContent::At(Kind kind, glm::vec2 xz)
{
    int section = site.SectionAt(xz);
    // Rounds down rather than towards zero; otherwise the chunks on both sides of 0 would merge
    // into one of double width.
    int cx = static_cast<int>(std::floor(xz.x / WorldSite::kChunk));
    int cz = static_cast<int>(std::floor(xz.y / WorldSite::kChunk));
    return batches[Key { section, cx, cz, static_cast<uint8_t>(kind) }];
}

size_t SectionContent::Finish()
{
    // Indexed by the value of Kind, so the order must match the enum.
    static constexpr const char* kNames[] = { "Trees", "Rocks", "Props", "Lamps", "Grass" };
    const WorldMaterials& materials = WorldMaterials::Get();
    std::map<int, engine::GameObject*> grassParents;
    size_t made = 0;
    for (auto& [key, builder] : batches) {
        auto [section, cx, cz, kindValue] = key;
        // Pieces standing where SectionAt gives no valid section index are dropped here.
        if (builder.Empty() || section < 0 || section >= static_cast<int>(site.sections.size())) continue;
        auto kind = static_cast<Kind>(kindValue);
        engine::GameObject* parent = site.sections[static_cast<size_t>(section)];
        int layer = site.propsLayer;
        std::shared_ptr<engine::Material> material = materials.props;
        bool shadows = true;
        switch (kind) {
        case Kind::Trees:
            layer = site.treeLayer;
            material = materials.foliage;
            break;
        case Kind::Rocks:
            material = materials.foliage;
            break;
        case Kind::Props:
            break;
        case Kind::Lamps:
            material = materials.lamps;
            shadows = false;
            break;
        case Kind::Grass: {
            layer = site.worldLayer;
            material = materials.grass;
            shadows = false;
            // Made when the section's first grass batch turns up, then shared by its other chunks.
            auto& grass = grassParents[section];
            if (!grass) grass = site.Child(parent, "Grass", layer);
            parent = grass;
            break;
        }
        }
        const char* name = kNames[kindValue];
        engine::GameObject* object = site.Child(parent, fmt::format("{} {},{}", name, cx, cz), layer);
        auto* renderer = object->Add<engine::MeshRenderer>();
        renderer->castShadows = shadows;
        renderer->SetSharedMaterial(material);
        renderer->SetMesh(builder.Finish(fmt::format("{} {} {},{}", parent->Name(), name, cx, cz)));
        ++made;
    }
    batches.clear();
    return made;
}

} // namespace game
