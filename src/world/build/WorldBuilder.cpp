/*
 * Loads the map when the component is created in a live scene and builds the whole world from it.
 * Build gathers shared state in a WorldSite, shapes the ground, then runs the builders one after
 * another over it. The order matters: corridors and pads come before the terrain reads the ground,
 * section content is finished after roads and scatter have used it, and cities come before the
 * traffic lanes that join them.
 */
#include "world/build/WorldBuilder.h"

#include "platform/core/Log.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "world/build/RoadBuilder.h"
#include "world/build/ScatterBuilder.h"
#include "world/build/SectionContent.h"
#include "world/build/StreamingZones.h"
#include "world/build/TerrainBuilder.h"
#include "world/build/TrafficNetwork.h"
#include "world/build/TunnelBuilder.h"
#include "world/build/WorldSite.h"
#include "world/city/CityBuilder.h"
#include "world/city/CityPlan.h"
#include "world/map/WorldMap.h"

namespace game {

// 1.415 is just over the square root of two, the diagonal of a unit cell. A cell that touches the
// yard's edge can have a corner that far out, and the sunk ground must reach it.
static_assert(CityPlan::kYardSinkReach >= WorldSite::kCell * 1.415f,
    "every terrain cell that reaches under a yard must lie wholly in the sunk ground");

REGISTER_COMPONENT(WorldBuilder)

void WorldBuilder::Reflect(engine::Reflector& r) { r.Field("map", map); }

void WorldBuilder::OnCreate()
{
    engine::Scene* scene = gameObject().GetScene();
    // Outside a live scene nothing is loaded or built, and stats keeps its initial state.
    if (!scene || !scene->IsLive()) return;
    tl::expected<WorldMap, std::string> loaded = WorldMap::Load(map);
    // Load has said what is wrong with the map, in one line.
    if (!loaded) return;
    stats = Build(*scene, *loaded);
}

// Can be called directly with a map already in memory; `world` must outlive the call, as the site
// works from it throughout.
WorldBuilder::Stats WorldBuilder::Build(engine::Scene& scene, const WorldMap& world)
{
    WorldSite site(scene, world);
    // Everything is made under switched-off roots and switched on at the end, so no component
    // starts before the objects it looks for exist.
    auto root = [&](const char* name) {
        engine::GameObject* object = scene.CreateObject(name);
        object->SetActive(false);
        return object;
    };
    site.mapRoot = root("Map");
    site.areas = root("Areas");
    site.groundRoot = root("Ground");
    site.traffic = root("Traffic");
    site.cities = site.Child(site.mapRoot, "Cities");
    site.loadMap = site.Child(site.mapRoot, "LoadMap", site.triggerLayer);
    // Pushed in the map's order, so index i in site.sections belongs to world.sections[i].
    for (const WorldMap::Section& section : world.sections)
        site.sections.push_back(site.Child(site.mapRoot, section.name));
    engine::GameObject* cityZones = site.Child(site.areas, "Cities", site.triggerLayer);
    engine::GameObject* deliverAreas = site.Child(site.areas, "DeliverAreas", site.triggerLayer);
    engine::GameObject* spawnPoints = site.Child(site.areas, "SpawnPoints");

    // Wider than the paving by a cell and a half and 1 m more, because a cell that touches the
    // road has corners up to 1.42 cells away, and those need the road's ground too.
    for (const WorldSite::RoadSamples& road : site.roads)
        site.ground.AddCorridor(road.points, road.tunnel, road.halfWidth + WorldSite::kCell * 1.5f + 1.0f);
    for (size_t i = 0; i < world.cities.size(); ++i) {
        const CityLayout& layout = site.layouts[i];
        glm::vec2 centre(layout.cityZoneCentre.x, layout.cityZoneCentre.z);
        // Half sizes, as the pad is laid out from its centre. It turns with the city's heading and
        // is levelled at the yard's height.
        site.ground.AddPad(centre, glm::vec2(layout.cityZoneSize.x, layout.cityZoneSize.z) * 0.5f,
            world.cities[i].heading, layout.yardCentre.y);
        // The yard's slab is one big flat surface: the ground under it and round it, as far as a
        // terrain cell reaches, lies deep enough that the depth buffer never lets grass through.
        site.ground.AddPad({ layout.yardCentre.x, layout.yardCentre.z },
            layout.yardSize * 0.5f + CityPlan::kYardSinkReach, world.cities[i].heading, layout.yardCentre.y,
            CityPlan::kYardSink);
        // One zero per point: no part of a main street is in a tunnel.
        std::vector<uint8_t> open(layout.mainStreet.size(), 0);
        site.ground.AddCorridor(layout.mainStreet, open, 8.0f + WorldSite::kCell * 1.5f);
    }

    Stats stats;
    // Shared by the road and scatter builders, so Finish may only come after both.
    SectionContent content(site);
    stats.chunks = TerrainBuilder::Build(site);
    RoadBuilder::Build(site, content);
    stats.tunnels = TunnelBuilder::Build(site);
    stats.trees = ScatterBuilder::Build(site, content).trees;
    stats.sectionObjects = content.Finish();
    StreamingZones::Build(site);

    for (size_t i = 0; i < world.cities.size(); ++i) {
        const WorldMap::City& city = world.cities[i];
        // Each city gets an object of its own, while zones, delivery areas and spawn points are
        // grouped under parents common to all cities.
        CityParents parents { site.Child(site.cities, city.name), cityZones, deliverAreas, spawnPoints, site.groundRoot,
            site.traffic };
        CityBuilder::Build(scene, world, city, site.layouts[i], parents);
    }
    // Has to follow the city loop: it searches site.traffic for city lanes, and without them
    // highway lanes at a gate would find no street to join.
    stats.lanes = TrafficNetwork::Build(site);

    // The ground is switched on first and the areas last, so the surface is in place before the
    // rest becomes active.
    for (engine::GameObject* object : { site.groundRoot, site.traffic, site.mapRoot, site.areas })
        object->SetActive(true);
    engine::Log::Info("world: built {} terrain chunks, {} section meshes, {} trees, {} tunnels, {} lanes", stats.chunks,
        stats.sectionObjects, stats.trees, stats.tunnels, stats.lanes);
    return stats;
}

} // namespace game
