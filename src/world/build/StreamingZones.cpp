/*
 * Places the trigger boxes that drive map streaming: an upright one around each map section and a
 * turned one for each city. The component that reacts to them is looked up by name at run time;
 * without it the boxes are still made, but nothing is attached to them.
 */
#include "world/build/StreamingZones.h"

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/Scene.h"
#include "world/build/WorldSite.h"

namespace game {

namespace {

void Zone(WorldSite& site, const engine::ComponentType* loader, const std::string& name, const glm::vec3& centre,
    const glm::quat& rotation, const glm::vec3& size)
{
    engine::GameObject* zone = site.Child(site.loadMap, name + "Load", site.triggerLayer);
    zone->transform().SetPositionAndRotation(centre, rotation);
    auto* box = zone->Add<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    if (loader) zone->Add(*loader);
}

} // namespace

void StreamingZones::Build(WorldSite& site)
{
    const engine::ComponentType* loader = engine::ComponentType::Find("LoadMap");
    if (!loader) engine::Log::Warn("world: LoadMap is not a registered component; streaming zones switch nothing");
    for (const WorldMap::Section& section : site.map.sections) {
        glm::vec2 centre = (section.min + section.max) * 0.5f;
        // The margin is added on both sides, hence twice.
        glm::vec2 size = section.max - section.min + 2.0f * kMargin;
        // Centred at a quarter of its height, the box reaches from a quarter below zero to three
        // quarters above.
        Zone(site, loader, section.name, { centre.x, kHeight * 0.25f, centre.y }, glm::quat(1, 0, 0, 0),
            { size.x, kHeight, size.y });
    }
    for (size_t i = 0; i < site.map.cities.size(); ++i) {
        // Layouts are matched to cities by index, so both lists must keep the same order and
        // length.
        const CityLayout& layout = site.layouts[i];
        Zone(site, loader, site.map.cities[i].name, layout.streamZoneCentre, layout.frame, layout.streamZoneSize);
    }
}

} // namespace game
