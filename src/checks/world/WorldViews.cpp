/*
 * Picks places on the map worth looking at and switches map sections on or off for them. Highway
 * takes the middles of long traffic lanes away from the cities, City takes a city's truck spawn,
 * and both give a View: a name, a point and a level direction. ChaseEye and ChaseTarget turn a
 * View into a camera's position and aim. StreamAround shows the sections whose load zone holds a
 * point, while ShowAll switches on the whole map.
 */
#include "checks/world/WorldViews.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/Custom.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"
#include "platform/traffic/TrafficLane.h"

namespace checks {

using engine::GameObject;
using game::Custom;

namespace {

constexpr float kMinLane = 200.0f; ///< metres; shorter lanes are junction links
constexpr float kChaseBack = 26.0f; ///< metres behind the truck: the drive check's chase view of a rig
constexpr float kChaseUp = 8.0f;
constexpr float kLookAhead = 20.0f;

// Dropping the height keeps the chase view from tilting with the slope. A direction that is almost
// vertical has no heading left to normalise, so +z stands in and a division by nearly zero is
// avoided.
glm::vec3 Level(const glm::vec3& direction)
{
    glm::vec3 flat(direction.x, 0.0f, direction.z);
    float length = glm::length(flat);
    return length > 1e-4f ? flat / length : glm::vec3(0.0f, 0.0f, 1.0f);
}

GameObject* SectionNamed(engine::Scene& scene, std::string_view name)
{
    if (GameObject* section = scene.Find(fmt::format("Map/{}", name))) return section;
    return scene.Find(fmt::format("Map/Cities/{}", name));
}

} // namespace

// Returns exactly `count` views, and at least one even when asked for none.
std::vector<WorldViews::View> WorldViews::Highway(const engine::Scene& scene, int count)
{
    count = std::max(count, 1);
    std::vector<glm::vec3> yards;
    // A city without a spawn adds no yard. If none has one, the list is empty, all_of is true and
    // no lane is ruled out by distance.
    for (Custom::Cities city : Custom::kAllCities)
        if (auto view = City(scene, Custom::CityName(city))) yards.push_back(view->at);
    std::vector<View> open;
    for (engine::TrafficLane* lane : scene.FindAllOfType<engine::TrafficLane>(true)) {
        const auto& path = lane->Path();
        if (path.Empty() || path.Length() < kMinLane) continue;
        float middle = 0.5f * path.Length();
        glm::vec3 at = path.PositionAt(middle);
        bool away = std::all_of(
            yards.begin(), yards.end(), [&](const glm::vec3& yard) { return glm::distance(yard, at) > kOpenRoad; });
        // Under a roof (a tunnel's vault) the chase view would stand in the rock above it.
        away = away
            && !engine::Physics::Raycast(at + glm::vec3(0.0f, 1.0f, 0.0f), { 0.0f, 1.0f, 0.0f }, 40.0f,
                engine::Physics::kDefaultRaycastLayers, engine::TriggerQuery::Ignore);
        if (away) open.push_back({ lane->gameObject().Name(), at, Level(path.TangentAt(middle)) });
    }
    std::sort(open.begin(), open.end(), [](const View& a, const View& b) { return a.at.x < b.at.x; });
    std::vector<View> views;
    for (int i = 0; i < count; ++i) {
        if (open.empty()) {
            // With no suitable lane the views are spread evenly along the x axis: a count of 3
            // gives -3000, 0 and 3000.
            float x = -4500.0f + 9000.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
            views.push_back({ fmt::format("x {:.0f}", x), { x, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.0f } });
            continue;
        }
        // The middle of each of `count` equal shares of the lanes, west to east.
        size_t pick = (2 * static_cast<size_t>(i) + 1) * open.size() / (2 * static_cast<size_t>(count));
        // With 10 lanes and a count of 3 the picks are 10 / 6 = 1, 30 / 6 = 5 and 50 / 6 = 8. With
        // fewer lanes than views, some lanes are picked more than once.
        views.push_back(open[std::min(pick, open.size() - 1)]);
    }
    return views;
}

std::optional<WorldViews::View> WorldViews::City(const engine::Scene& scene, std::string_view city)
{
    GameObject* spawn = scene.Find(fmt::format("Areas/SpawnPoints/{}/TruckSpawn", city));
    if (!spawn) return std::nullopt;
    return View { std::string(city), spawn->transform().position(),
        Level(spawn->transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f)) };
}

// For a view at the origin heading along +x the eye is at (-26, 8, 0) and the target at (20, 2,
// 0), so the camera looks slightly down past the truck.
glm::vec3 WorldViews::ChaseEye(const View& view)
{
    return view.at - view.ahead * kChaseBack + glm::vec3(0, kChaseUp, 0);
}

glm::vec3 WorldViews::ChaseTarget(const View& view)
{
    return view.at + view.ahead * kLookAhead + glm::vec3(0.0f, 2.0f, 0.0f);
}

// Returns how many zones hold the point, or -1 when the map has no zones at all, so a caller can
// tell that from a point outside all of them (0).
int WorldViews::StreamAround(engine::Scene& scene, const glm::vec3& point)
{
    GameObject* zones = scene.Find("Map/LoadMap");
    if (!zones || zones->ChildCount() == 0) return -1;
    int on = 0;
    for (size_t i = 0; i < zones->ChildCount(); ++i) {
        GameObject* zone = zones->Child(i);
        const std::string& name = zone->Name();
        // A zone is its section's name plus "Load": 'HarbourLoad' would stand for 'Harbour'. The
        // bare word is skipped, since it leaves no section name.
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, "Load") != 0) continue;
        GameObject* section = SectionNamed(scene, std::string_view(name).substr(0, name.size() - 4));
        auto* box = zone->Get<engine::BoxCollider>();
        if (!section || !box) continue;
        // Moving the point into the zone's own space lets a turned or scaled zone be tested as a
        // plain box. `size` is the full extent, so half of it is the limit on each side, edges
        // included.
        glm::vec3 local = zone->transform().InverseTransformPoint(point) - box->center;
        bool inside = glm::all(glm::lessThanEqual(glm::abs(local), 0.5f * box->size));
        section->SetActive(inside);
        on += inside ? 1 : 0;
    }
    return on;
}

void WorldViews::ShowAll(engine::Scene& scene)
{
    GameObject* map = scene.Find("Map");
    if (!map) return;
    for (size_t i = 0; i < map->ChildCount(); ++i) {
        GameObject* section = map->Child(i);
        section->SetActive(section->Name() != "LoadMap");
        // StreamAround switches the cities one by one, so turning on their parent alone would
        // leave some of them hidden.
        if (section->Name() == "Cities")
            for (size_t c = 0; c < section->ChildCount(); ++c)
                section->Child(c)->SetActive(true);
    }
}

} // namespace checks
