/*
 * Checks that the template built from a map holds segments which join into a continuous path
 * between cities. CheckRoute clones the segments marked for one pair of cities into a container
 * placed as in the game, reads their ends in world space and walks from one yard gate to the
 * other. The fixture builds the template of a small map as JSON and turns it into scene objects,
 * while the last test loads the real map's template and walks the routes to its destinations.
 */
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "driving/NavigationPath.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Templates.h"
#include "platform/spline/Spline.h"
#include "platform/spline/SplineGenerator.h"
#include "world/map/CityDestinations.h"
#include "world/map/CityLayout.h"
#include "world/map/RoadGraph.h"
#include "world/map/RouteTemplate.h"
#include "world/map/WorldMap.h"

namespace game {
namespace {

using engine::GameObject;

constexpr float kJoin = 3.0f; ///< metres a segment's end may miss the next one's start

// Each NavigateTo entry pairs one origin with a list of destinations. The enum values are compared
// through their city names, and a segment without a NavigationPath belongs to no route.
bool ForRoute(const GameObject& segment, const std::string& from, const std::string& to)
{
    const NavigationPath* path = segment.Get<NavigationPath>();
    if (!path) return false;
    for (const NavigationPath::Navigate& entry : path->NavigateTo)
        if (Custom::CityName(entry.From) == from)
            for (Custom::Cities city : entry.To)
                if (Custom::CityName(city) == to) return true;
    return false;
}

// Either sign is enough: arrows that are not straight, or "enter" anywhere in the name in any
// case. Since it is a substring match, a road called CenterRoad would be taken for an Enter
// segment, which is why map ids may not contain that word.
bool DrivenBackwards(const GameObject& segment)
{
    const NavigationPath* path = segment.Get<NavigationPath>();
    std::string lower = segment.Name();
    // The lambda takes an unsigned char because std::tolower is undefined for negative char
    // values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return (path && !path->IsArrowsStraight) || lower.find("enter") != std::string::npos;
}

/// Copies the route from `from` to `to` out of `navigation` the way the route code does, and
/// checks in world space that its segments chain from the origin's yard gate to the
/// destination's, each used once. Returns the number of segments.
size_t CheckRoute(engine::Scene& scene, const GameObject& navigation, const WorldMap& map, const std::string& from,
    const std::string& to)
{
    SCOPED_TRACE(from + " to " + to);
    GameObject* container = scene.CreateObject("NavigationPath");
    // Template points are local to this container. Without its position and rotation, the world
    // positions read below would not match the city layouts.
    container->transform().SetLocalPosition(RouteTemplate::kContainerPosition);
    container->transform().SetLocalRotation(engine::Math::Euler(RouteTemplate::kContainerEuler));
    const GameObject* exit = navigation.Find("City/" + from + "Exit");
    const GameObject* enter = navigation.Find("City/" + to + "Enter");
    EXPECT_TRUE(exit && enter);
    // A plain return is used because GoogleTest's ASSERT macros cannot stand in a function that
    // returns a value. The 0 also fails callers that compare the count.
    if (!exit || !enter) return 0;
    // The Exit is cloned first because pieces[0] is taken below as the start of the route.
    scene.Clone(*exit, container, true);
    scene.Clone(*enter, container, true);
    // These clones come in the template's order, not in driving order, so the chain has to be
    // found by position afterwards.
    for (const char* folder : { "Roads", "Junction" }) {
        const GameObject* list = navigation.Find(folder);
        for (size_t i = 0; list && i < list->ChildCount(); ++i)
            if (ForRoute(*list->Child(i), from, to)) scene.Clone(*list->Child(i), container, true);
    }

    // One segment with its ends in world space, already swapped into driving order.
    struct Piece {
        std::string name;
        glm::vec3 start;
        glm::vec3 end;
        bool used = false;
    };
    std::vector<Piece> pieces;
    for (size_t i = 0; i < container->ChildCount(); ++i) {
        GameObject* segment = container->Child(i);
        // Each segment needs at least one point, since the unsigned subtraction would wrap around
        // on an empty one.
        size_t last = segment->ChildCount() - 1;
        glm::vec3 first = segment->Child(0)->transform().position();
        glm::vec3 end = segment->Child(last)->transform().position();
        if (DrivenBackwards(*segment)) std::swap(first, end);
        pieces.push_back({ segment->Name(), first, end });
    }
    // Both names must be cities of the map, as the lookups are dereferenced.
    const CityLayout origin = CityLayout::Of(map, *map.FindCity(from));
    const CityLayout destination = CityLayout::Of(map, *map.FindCity(to));
    // Street points lie on the ground while the segments' points ride kLift above it, so the gates
    // are raised before comparing.
    const glm::vec3 lift(0.0f, RouteTemplate::kLift, 0.0f);
    EXPECT_LT(glm::distance(pieces[0].start, origin.mainStreet.front() + lift), 0.01f) << "starts at the yard gate";

    glm::vec3 at = pieces[0].start;
    std::string chain;
    // Each step takes an unused piece that starts within kJoin of where the last one ended. A
    // piece is used once and the steps are limited to the number of pieces, so a route that loops
    // back cannot run forever.
    for (size_t step = 0; step < pieces.size(); ++step) {
        auto next = std::find_if(pieces.begin(), pieces.end(),
            [&](const Piece& p) { return !p.used && glm::distance(p.start, at) <= kJoin; });
        // Leaves the loop but not the function, so the unused pieces are still listed and the
        // container is still removed.
        if (next == pieces.end()) {
            ADD_FAILURE() << "the route breaks after " << chain;
            break;
        }
        next->used = true;
        at = next->end;
        chain += next->name + " ";
    }
    // A piece left over was marked for this pair of cities although the path does not pass along
    // it.
    for (const Piece& piece : pieces)
        EXPECT_TRUE(piece.used) << piece.name << " is not on the route: " << chain;
    EXPECT_LT(glm::distance(at, destination.mainStreet.front() + lift), 0.01f) << "ends at the yard gate: " << chain;
    // Callers check many routes in the same scene, so the container and its clones are removed
    // before the next one.
    engine::Scene::Destroy(container);
    scene.FlushDestroys();
    return pieces.size();
}

// Calgary -- J -- Toronto, Ottawa off J, plus Quebec past Toronto: a junction, a through city
// gate and roads drawn against the direction of driving.
class RouteTemplateSmall : public testing::Test {
protected:
    void SetUp() override
    {
        map.nodes = { { "Calgary", { 0, 0 } }, { "J", { 1000, 0 } }, { "Toronto", { 2000, 0 } },
            { "Ottawa", { 1000, -1000 } }, { "Quebec", { 3000, 0 } } };
        // Each centre lies 300 m behind its gate node along the heading. Quebec at (3300, 0) faces
        // 270, which is -x, and so reaches its gate at (3000, 0).
        map.cities = { { "Calgary", { 0, 300 }, 180, "prairie", 1 }, { "Toronto", { 2000, 300 }, 180, "metro", 2 },
            { "Ottawa", { 1000, -1300 }, 0, "old", 3 }, { "Quebec", { 3300, 0 }, 270, "old", 4 } };
        AddRoad("CJ", "Calgary", "J", { { 0, 0, 0 }, { 500, 0, 40 }, { 1000, 0, 0 } });
        // Drawn from Toronto to J, so driving east from the junction needs its reverse segment.
        AddRoad("TJ", "Toronto", "J", { { 2000, 0, 0 }, { 1500, 0, -30 }, { 1000, 0, 0 } });
        AddRoad("JO", "J", "Ottawa", { { 1000, 0, 0 }, { 990, 0, -500 }, { 1000, 0, -1000 } });
        AddRoad("TQ", "Toronto", "Quebec", { { 2000, 0, 0 }, { 2500, 2, 20 }, { 3000, 0, 0 } });
        document = RouteTemplate::Build(map);
        auto shared = std::make_shared<const nlohmann::json>(document);
        auto roots = engine::SceneBuilder::BuildAll(scene, shared, *shared, "test");
        // The template must have exactly one root, since the next line takes it as the navigation
        // object. A failure here keeps the test body from running.
        ASSERT_EQ(roots.size(), 1u);
        navigation = roots[0];
    }

    void AddRoad(std::string id, std::string from, std::string to, std::vector<glm::vec3> points)
    {
        WorldMap::Road road;
        road.id = std::move(id);
        road.from = std::move(from);
        road.to = std::move(to);
        road.points = std::move(points);
        map.roads.push_back(std::move(road));
    }

    WorldMap map;
    nlohmann::json document;
    engine::Scene scene { "Test", false };
    GameObject* navigation = nullptr;
};

// Walks all 12 ordered pairs of the four cities. On the way from Calgary to Quebec the roads TJ
// and TQ meet directly at Toronto's node, so passing its gate adds no segment of its own to the
// count of 6.
TEST_F(RouteTemplateSmall, EveryRouteJoinsFromExitToEnter)
{
    const char* cities[] = { "Calgary", "Toronto", "Ottawa", "Quebec" };
    for (const char* from : cities)
        for (const char* to : cities)
            if (std::string(from) != to) CheckRoute(scene, *navigation, map, from, to);
    // Calgary to Quebec: exit, CJ, the junction, TJ backwards, through Toronto's gate, TQ, enter.
    EXPECT_EQ(CheckRoute(scene, *navigation, map, "Calgary", "Quebec"), 6u);
}

TEST_F(RouteTemplateSmall, HasTheNamedPartsAndOneSegmentPerDirection)
{
    // A road segment is named by its road's id plus Fwd or Rev. A junction segment joins the node,
    // the road driven in on and the road driven out on: JTJToJO leads at J from TJ to JO.
    for (const char* path : { "City/CalgaryExit", "City/CalgaryEnter", "City/QuebecExit", "Roads/CJFwd", "Roads/CJRev",
             "Roads/TJRev", "Junction/JCJToTJ", "Junction/JTJToJO", "Generator" })
        EXPECT_NE(navigation->Find(path), nullptr) << path;
    // Nothing drives from Ottawa's side of TQ: it is TQ both ways, but no route turns back at J.
    EXPECT_EQ(navigation->Find("Junction/JCJToCJ"), nullptr);
    const GameObject* roads = navigation->Find("Roads");
    // Four roads with one segment for each direction. Reverse segments hold their points in
    // driving order, which is why their arrows are straight as well.
    EXPECT_EQ(roads->ChildCount(), 8u);
    for (size_t i = 0; i < roads->ChildCount(); ++i) {
        const GameObject* segment = roads->Child(i);
        EXPECT_EQ(segment->Name().find('-'), std::string::npos);
        ASSERT_NE(segment->Get<NavigationPath>(), nullptr) << segment->Name();
        EXPECT_TRUE(segment->Get<NavigationPath>()->IsArrowsStraight) << segment->Name();
        EXPECT_NE(segment->Get<engine::Spline>(), nullptr);
    }
    // An Enter segment is the exception: it is driven from its last point to its first, and this
    // flag tells the reader to swap the ends.
    EXPECT_FALSE(navigation->Find("City/CalgaryEnter")->Get<NavigationPath>()->IsArrowsStraight);
    // The Enter segment has the same points as the Exit: yard gate first.
    const GameObject* exit = navigation->Find("City/TorontoExit");
    const GameObject* enter = navigation->Find("City/TorontoEnter");
    ASSERT_EQ(exit->ChildCount(), enter->ChildCount());
    EXPECT_EQ(exit->Child(0)->transform().localPosition(), enter->Child(0)->transform().localPosition());

    const GameObject* generator = navigation->Find("Generator");
    EXPECT_FALSE(generator->activeSelf());
    ASSERT_NE(generator->Get<engine::SplineGenerator>(), nullptr);
    // The generator's reference must lead to the Arrow object inside this template.
    EXPECT_EQ(generator->Get<engine::SplineGenerator>()->arrow.get(), generator->Find("Arrow"));
    EXPECT_FALSE(navigation->Find("Roads")->activeSelf()) << "only the route's copies run";
}

TEST_F(RouteTemplateSmall, PointsLieOnTheRoadUnderTheContainer)
{
    // Quebec's road rises to 2 m mid-way: its points follow the road's height.
    const GameObject* tq = navigation->Find("Roads/TQFwd");
    ASSERT_NE(tq, nullptr);
    float highest = -100.0f;
    for (size_t i = 0; i < tq->ChildCount(); ++i) {
        glm::vec3 world = RouteTemplate::ToWorld(tq->Child(i)->transform().localPosition());
        highest = std::max(highest, world.y);
        EXPECT_GT(world.y, 0.25f);
    }
    // The road's 2 m at its middle plus the 0.3 m that points ride above it.
    EXPECT_NEAR(highest, 2.3f, 0.2f);
    // The container turns the template upside down and lowers it 2 m.
    glm::vec3 local = RouteTemplate::ToTemplate({ 10, 0.3f, 20 });
    // The height becomes -(0.3 + 2) = -2.3 and z changes sign while x stays: a half turn about the
    // x axis.
    EXPECT_NEAR(glm::distance(local, glm::vec3(10, -2.3f, -20)), 0.0f, 1e-4f);
}

TEST(RouteTemplate, RealMapRoutesJoinForEveryDestination)
{
    const WorldMap* map = WorldMap::Main();
    ASSERT_NE(map, nullptr);
    // Created before the template is loaded, so that messages logged while loading are counted.
    engine::LogCapture capture;
    GameObject* navigation = engine::Templates::Load(RouteTemplate::kName);
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(capture.Count("route:"), 0u);
    EXPECT_EQ(capture.Count("scene:"), 0u);
    engine::Scene scene("Test", false);
    RoadGraph graph(*map);
    size_t routes = 0;
    for (const WorldMap::City& city : map->cities)
        for (const CityDestinations::Destination& d : CityDestinations::Of(*map, graph, city.name)) {
            // Even between neighbours a route has an Exit, an Enter and at least one segment
            // between them.
            EXPECT_GE(CheckRoute(scene, *navigation, *map, city.name, d.city), 3u);
            ++routes;
        }
    // With the nine cities of the real map, 27 routes are three destinations each on average.
    EXPECT_GE(routes, 27u);

    // Control points ride 0.3 m over the (flat) roads of the map.
    const GameObject* roads = navigation->Find("Roads");
    ASSERT_NE(roads, nullptr);
    for (size_t i = 0; i < roads->ChildCount(); ++i)
        for (size_t p = 0; p < roads->Child(i)->ChildCount(); ++p)
            EXPECT_NEAR(RouteTemplate::ToWorld(roads->Child(i)->Child(p)->transform().localPosition()).y, 0.3f, 0.05f);
}

} // namespace
} // namespace game
