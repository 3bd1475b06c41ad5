#include "world/city/CityAreas.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/JsonFieldReader.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/spline/Spline.h"
#include "platform/traffic/TrafficLane.h"
#include "world/map/CityDestinations.h"
#include "world/map/RoadGraph.h"

namespace game {

namespace {

engine::GameObject* Volume(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
    const glm::vec3& centre, const glm::quat& rotation, const glm::vec3& size)
{
    engine::GameObject* object = scene.CreateObject(name, parent);
    object->SetLayer(std::max(0, engine::Layers::NameToLayer("Trigger")));
    object->transform().SetPositionAndRotation(centre, rotation);
    auto* box = object->Add<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return object;
}

nlohmann::json Jobs(const WorldMap& map, const WorldMap::City& city)
{
    const RoadGraph graph(map);
    nlohmann::json jobs = nlohmann::json::array();
    for (const CityDestinations::Destination& d : CityDestinations::Of(map, graph, city.name))
        jobs.push_back({ { "City", d.city }, { "Km", d.km } });
    if (jobs.empty()) engine::Log::Warn("city: {}: no destinations within reach; its job board stays empty", city.name);
    return jobs;
}

// One lane on its own spline: control points in order, in world space.
engine::TrafficLane* Lane(
    engine::Scene& scene, const std::string& name, engine::GameObject* parent, const std::vector<glm::vec3>& points)
{
    engine::GameObject* object = scene.CreateObject(name, parent);
    object->SetLayer(std::max(0, engine::Layers::NameToLayer("Traffic")));
    object->Add<engine::Spline>();
    for (size_t i = 0; i < points.size(); ++i)
        scene.CreateObject("P" + std::to_string(i), object)->transform().SetPosition(points[i]);
    auto* lane = object->Add<engine::TrafficLane>();
    lane->offset = 0.0f;
    lane->speedLimit = 50.0f;
    return lane;
}

} // namespace

engine::Component* CityAreas::AddByName(engine::GameObject& object, std::string_view type, const nlohmann::json& fields)
{
    const engine::ComponentType* found = engine::ComponentType::Find(type);
    if (!found) {
        engine::Log::Error("city: {}: no component type '{}' is registered", object.Path(), type);
        return nullptr;
    }
    engine::Component* component = object.Add(*found);
    if (!component) return nullptr;
    engine::JsonFieldReader::Context context;
    context.pass = engine::JsonFieldReader::Pass::Values;
    context.base = &object;
    context.source = "city";
    context.where = object.Path() + ": " + std::string(type);
    engine::JsonFieldReader reader(fields, context);
    component->Reflect(reader);
    reader.Finish();
    return component;
}

float CityAreas::PriceFactor(uint32_t seed, bool fuel)
{
    uint32_t x = seed * 747796405u + (fuel ? 2891336453u : 12345u);
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    return 0.85f + static_cast<float>(x % 31u) / 100.0f;
}

void CityAreas::Build(engine::Scene& scene, const WorldMap& map, const WorldMap::City& city, const CityLayout& layout,
    const CityPlan& plan, const CityParents& parents)
{
    const std::string& name = city.name;
    const glm::vec3 up { 0.0f, kVolumeHeight * 0.5f, 0.0f };

    // The job board and the two stations, in the city's section.
    if (parents.section) {
        engine::GameObject* services = scene.CreateObject(name + "Repair", parents.section);
        services->transform().SetPositionAndRotation(plan.ToWorld({ 0.0f, plan.yardHeight, 0.0f }), plan.rotation);
        engine::GameObject* jobs = Volume(scene, "Jobs", services, layout.jobBoard + up, plan.rotation,
            { plan.jobBoard.Size().x, kVolumeHeight, plan.jobBoard.Size().y });
        AddByName(*jobs, "OpenJobList", nlohmann::json::object());
        struct StationSpec {
            const char* object;
            const CityPlan::Station* station;
            glm::vec3 point;
            const char* type;
            bool fuel;
        };
        // "Repair" makes a repair shop; the fuel pump is any other type.
        const StationSpec specs[] = {
            // object        station        point              Type      fuel
            { "RepairShop", &plan.repair, layout.repairShop, "Repair", false },
            { "FuelPump", &plan.fuel, layout.fuelPump, "Gas", true },
        };
        for (const StationSpec& spec : specs) {
            const glm::vec2 size = spec.station->volume.Size();
            engine::GameObject* station = Volume(
                scene, spec.object, services, spec.point + up, plan.rotation, { size.x, kVolumeHeight, size.y });
            AddByName(
                *station, "RepairAndGas", { { "Type", spec.type }, { "price", PriceFactor(city.seed, spec.fuel) } });
        }
    }

    if (parents.cityZones) {
        engine::GameObject* zone
            = Volume(scene, name, parents.cityZones, layout.cityZoneCentre, plan.rotation, layout.cityZoneSize);
        AddByName(*zone, "SetCity", { { "jobs", Jobs(map, city) } });
    }

    if (parents.deliverAreas) {
        engine::GameObject* area = Volume(
            scene, name, parents.deliverAreas, layout.deliverAreaCentre, plan.rotation, layout.deliverAreaSize);
        AddByName(*area, "DeliverArea", nlohmann::json::object());
        // The park spot counts a trailer as parked when it stands opposite the spot's forward,
        // so the spot faces away from the gate the parked trailer's nose points to.
        engine::GameObject* park = scene.CreateObject("ParkPoint", area);
        park->transform().SetPositionAndRotation(
            layout.parkPoint, layout.parkRotation * engine::Math::Euler(0.0f, 180.0f, 0.0f));
    }

    if (parents.spawnPoints) {
        engine::GameObject* spawns = scene.CreateObject(name, parents.spawnPoints);
        spawns->transform().SetPositionAndRotation(layout.yardCentre, plan.rotation);
        scene.CreateObject("TrailerSpawn", spawns)
            ->transform()
            .SetPositionAndRotation(layout.trailerSpawn, layout.trailerSpawnRotation);
        engine::GameObject* truck = scene.CreateObject("TruckSpawn", spawns);
        truck->transform().SetPositionAndRotation(layout.truckSpawn, layout.truckSpawnRotation);
        // A first start puts the truck in Vancouver's yard.
        if (name == "Vancouver") truck->SetTag("SpawnPoint");
    }

    // Lanes of the main street (right-hand traffic): in from the gate node, turning right into
    // the first cross street, and out of that street's other half to the gate node. Highway lanes join them by name.
    if (parents.traffic && plan.mainStreet.size() >= 2) {
        engine::GameObject* lanes = scene.CreateObject(name, parents.traffic);
        lanes->SetLayer(std::max(0, engine::Layers::NameToLayer("Traffic")));
        const float lane = 1.75f;
        const float gateZ = plan.mainStreet.back().z;
        const CityPlan::Street* cross = plan.streets.size() > 1 && !plan.streets[1].alongZ ? &plan.streets[1] : nullptr;
        auto at = [&](float x, float z) { return plan.ToWorld({ x, plan.Height(z) + 0.05f, z }); };
        std::vector<glm::vec3> in, out, back, gate;
        if (cross) {
            const float zc = cross->area.Centre().y;
            const float end = cross->area.min.x + 4.0f;
            for (float z = gateZ; z > zc + 14.0f; z -= 20.0f)
                in.push_back(at(-lane, z));
            in.insert(
                in.end(), { at(-lane, zc + 8.0f), at(-3.5f, zc + 3.2f), at(-9.0f, zc + lane), at(end, zc + lane) });
            out.insert(out.end(),
                { at(cross->area.max.x - 4.0f, zc + lane), at(9.0f, zc + lane), at(3.5f, zc + 3.2f),
                    at(lane, zc + 8.0f), at(lane, zc + 14.0f) });
            // Both ways onto the main street end where it goes on alone to the gate, so that no
            // two lanes ever lie on the same ground: the vehicles of both meet in one lane.
            for (float z = zc + 14.0f; z < gateZ; z += 20.0f)
                gate.push_back(at(lane, z));
            gate.push_back(at(lane, gateZ));
            // Cars that came in turn at the cross street's end and drive back out to the gate: a
            // dead end would hold them in a queue up the main street while the truck is near.
            back.insert(back.end(),
                { in.back(), at(end - 3.0f, zc + 1.0f), at(end - 3.0f, zc - 1.0f), at(end, zc - lane),
                    at(-9.0f, zc - lane), at(-3.5f, zc - 1.5f), at(lane, zc + 6.0f), at(lane, zc + 14.0f) });
        } else {
            const float start = plan.mainStreet.front().z + 6.0f;
            for (float z = gateZ; z > start; z -= 20.0f)
                in.push_back(at(-lane, z));
            in.push_back(at(-lane, start));
            for (float z = start; z < gateZ; z += 20.0f)
                out.push_back(at(lane, z));
            out.push_back(at(lane, gateZ));
            back.insert(back.end(), { in.back(), at(-1.0f, start - 2.5f), at(1.0f, start - 2.5f) });
            back.insert(back.end(), out.begin(), out.end());
        }
        engine::TrafficLane* inbound = Lane(scene, "MainIn", lanes, in);
        engine::TrafficLane* outbound = Lane(scene, "MainOut", lanes, out);
        engine::TrafficLane* turn = back.empty() ? nullptr : Lane(scene, "TurnBack", lanes, back);
        if (turn) inbound->next.push_back(engine::ObjRef<engine::TrafficLane>(turn));
        if (gate.size() >= 2) {
            engine::TrafficLane* toGate = Lane(scene, "MainToGate", lanes, gate);
            outbound->next.push_back(engine::ObjRef<engine::TrafficLane>(toGate));
            if (turn) turn->next.push_back(engine::ObjRef<engine::TrafficLane>(toGate));
        }
    }
}

} // namespace game
