/*
 * Builds the highway lanes and wires them into a graph that vehicles can follow. The first pass
 * makes a spline and its lanes for each road and files every lane under the node it arrives at and
 * the node it leaves. The second pass visits the nodes and fills the lanes' `next` lists: to other
 * roads, to and from city lanes, and back along the same road if nothing else was found. City
 * lanes are looked up under site.traffic, so they must exist before Build runs.
 */
#include "world/build/TrafficNetwork.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/scene/Scene.h"
#include "platform/spline/Spline.h"
#include "platform/traffic/TrafficLane.h"
#include "world/build/WorldSite.h"

namespace game {

namespace {

// One lane with the facts needed for matching. The same record is filed under both of the lane's
// nodes; which map holds it tells which end is meant.
struct LaneEnd {
    engine::TrafficLane* lane;
    const WorldMap::Road* road;
    int index; ///< 1 nearest the centre line
    bool forward;
};

bool Has(const std::vector<engine::ObjRef<engine::TrafficLane>>& list, const engine::TrafficLane* lane)
{
    return std::any_of(list.begin(), list.end(), [&](const auto& ref) { return ref.get() == lane; });
}

// One way only: `to` follows `from`, not the reverse. Linking a pair again changes nothing.
void Link(engine::TrafficLane* from, engine::TrafficLane* to)
{
    if (!Has(from->next, to)) from->next.emplace_back(to);
}

glm::vec3 WorldPoint(const engine::TrafficLane& lane, bool end)
{
    const engine::LanePath& path = lane.Path();
    return path.PositionAt(end ? path.Length() : 0.0f);
}

} // namespace

size_t TrafficNetwork::Build(WorldSite& site)
{
    std::map<std::string, std::vector<LaneEnd>> arriving, leaving;
    size_t made = 0;
    for (const WorldSite::RoadSamples& samples : site.roads) {
        const WorldMap::Road& road = *samples.road;
        engine::GameObject* group = site.Child(site.traffic, road.id);
        engine::GameObject* line = site.Child(group, "Line");
        auto* spline = line->Add<engine::Spline>();
        for (size_t k = 0; k < road.points.size(); ++k)
            site.Child(line, fmt::format("P{}", k))->transform().SetLocalPosition(road.points[k]);
        // A road that states no lanes still gets one each way; two each way make four lanes.
        for (int index = 1; index <= std::max(1, road.lanesEachWay); ++index) {
            for (bool forward : { true, false }) {
                engine::GameObject* object
                    = site.Child(group, fmt::format("{} {}", forward ? "Forward" : "Back", index));
                auto* lane = object->Add<engine::TrafficLane>();
                lane->road = engine::ObjRef<engine::Spline>(spline);
                // Puts the lane's middle half a width from the centre line for index 1, one and a
                // half for index 2.
                lane->offset = (static_cast<float>(index) - 0.5f) * WorldSite::kLaneWidth;
                lane->reverse = !forward;
                lane->speedLimit = road.speedLimit;
                lane->width = WorldSite::kLaneWidth;
                // The highway is the main road: a city street's traffic gives way to it.
                lane->priority = 1;
                LaneEnd end { lane, &road, index, forward };
                // A forward lane runs from `from` to `to`, a back lane the other way, so the two
                // ends swap.
                arriving[forward ? road.to : road.from].push_back(end);
                leaving[forward ? road.from : road.to].push_back(end);
                ++made;
            }
        }
    }

    for (auto& [node, ins] : arriving) {
        std::vector<LaneEnd>& outs = leaving[node];
        std::vector<engine::TrafficLane*> cityLanes;
        // At a node that is no city, or whose city has no object here, cityLanes stays empty and
        // the joins below do nothing.
        if (site.map.FindCity(node))
            if (engine::GameObject* city = site.traffic->Find(node))
                cityLanes = city->GetAllInChildren<engine::TrafficLane>(true);

        for (const LaneEnd& in : ins) {
            for (const LaneEnd& out : outs)
                if (out.road != in.road && out.index == in.index) Link(in.lane, out.lane);
            glm::vec3 end = WorldPoint(*in.lane, true);
            engine::TrafficLane* bestCity = nullptr;
            // Starting from the reach means only a city lane strictly nearer than that can win,
            // and just the nearest is linked.
            float best = kJoinReach;
            for (engine::TrafficLane* lane : cityLanes) {
                float distance = glm::distance(WorldPoint(*lane, false), end);
                if (distance < best) {
                    best = distance;
                    bestCity = lane;
                }
            }
            if (bestCity) Link(in.lane, bestCity);
            // Must come after both kinds of link above, since it acts only on a lane that still
            // leads nowhere.
            if (in.lane->next.empty()) {
                // A dead end: turn round into the same road's lane the other way.
                for (const LaneEnd& out : outs)
                    if (out.road == in.road && out.index == in.index) Link(in.lane, out.lane);
            }
        }
        // City lanes that finish at the gate go on to the highway lanes leaving it.
        for (engine::TrafficLane* lane : cityLanes) {
            glm::vec3 end = WorldPoint(*lane, true);
            // Unlike the way in, a city lane is linked to all the highway lanes that start within
            // reach.
            for (const LaneEnd& out : outs)
                if (glm::distance(WorldPoint(*out.lane, false), end) < kJoinReach) Link(lane, out.lane);
        }
    }
    return made;
}

} // namespace game
