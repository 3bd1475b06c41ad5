/*
 * Gathers, once per world, the data its builders keep asking for: layer numbers, every road cut
 * into evenly spaced samples, and one layout per city. The constructor derives all of it from the
 * map, while the root object pointers stay null until they are set from outside. The site keeps
 * references to the scene and map, so both must outlive it.
 */
#include "world/build/WorldSite.h"

#include <cmath>
#include <limits>

#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"

namespace game {

namespace {

int LayerOr0(const char* name)
{
    // A negative result marks an unknown name; layer 0 stands in, so objects still get a usable
    // layer.
    int layer = engine::Layers::NameToLayer(name);
    return layer < 0 ? 0 : layer;
}

} // namespace

WorldSite::WorldSite(engine::Scene& scene, const WorldMap& map)
    : scene(scene)
    , map(map)
    , ground(map)
    , roadLayer(LayerOr0("Road"))
    , worldLayer(LayerOr0("World"))
    , propsLayer(LayerOr0("Props"))
    , treeLayer(LayerOr0("Tree"))
    , triggerLayer(LayerOr0("Trigger"))
{
    roads.reserve(map.roads.size());
    for (const WorldMap::Road& road : map.roads) {
        RoadSamples samples;
        // Points into the map's own road list, which must not be resized or moved while the site
        // lives.
        samples.road = &road;
        // One lane each way gives 1 * 3.5 + 2.5 = 6 m; a count of zero or less is treated as one.
        samples.halfWidth = static_cast<float>(std::max(1, road.lanesEachWay)) * kLaneWidth + kShoulder;
        RoadCurve curve(road.points);
        samples.length = static_cast<float>(curve.Length());
        // Rounding up keeps the spacing at or under 4 m: a 10 m road gets 3 pieces and 4 samples.
        // Even a road of no length keeps one piece, so the division below is never by zero.
        int pieces = std::max(1, static_cast<int>(std::ceil(samples.length / kSampleSpacing)));
        samples.points.reserve(static_cast<size_t>(pieces) + 1);
        samples.tangents.reserve(static_cast<size_t>(pieces) + 1);
        samples.distances.reserve(static_cast<size_t>(pieces) + 1);
        samples.tunnel.reserve(static_cast<size_t>(pieces) + 1);
        for (int i = 0; i <= pieces; ++i) {
            double distance = static_cast<double>(samples.length) * i / pieces;
            samples.points.push_back(curve.PositionAt(distance));
            samples.tangents.push_back(curve.TangentAt(distance));
            samples.distances.push_back(static_cast<float>(distance));
            bool inTunnel = false;
            for (const WorldMap::Road::Tunnel& tunnel : road.tunnels)
                inTunnel = inTunnel || (distance >= tunnel.start && distance <= tunnel.end);
            samples.tunnel.push_back(inTunnel ? 1 : 0);
        }
        roads.push_back(std::move(samples));
    }
    layouts.reserve(map.cities.size());
    for (const WorldMap::City& city : map.cities)
        layouts.push_back(CityLayout::Of(map, city));
}

int WorldSite::SectionAt(glm::vec2 xz) const
{
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < map.sections.size(); ++i) {
        const WorldMap::Section& section = map.sections[i];
        // Per axis, how far the point lies outside the rectangle, zero when within. For a section
        // from 0 to 100 on both axes, the point (130, 50) gives (30, 0), so 30 m.
        glm::vec2 outside = glm::max(glm::max(section.min - xz, xz - section.max), glm::vec2(0.0f));
        float distance = glm::length(outside);
        // Strictly less, so on a shared border the section listed first in the map wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

engine::GameObject* WorldSite::Child(engine::GameObject* parent, std::string name, int layer) const
{
    engine::GameObject* object = scene.CreateObject(std::move(name), parent);
    object->SetLayer(layer);
    return object;
}

} // namespace game
