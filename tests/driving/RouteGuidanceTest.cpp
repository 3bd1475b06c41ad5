// Route guidance: the route of every job built from the real world and its
// "Navigation" template, shown with its arrows, measured every 3 s, kept across a restart and
// cleared at the end of the job; the measuring rules on a small hand-made route; and a truck with
// its trailer driven along the route by the route follower, watching the ring fill.

#include "driving/RouteGuidance.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks/world/RigPlacer.h"
#include "checks/world/RouteFollower.h"
#include "data/NavPercentage.h"
#include "data/Prefs.h"
#include "driving/NavigationPath.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/spline/Spline.h"
#include "platform/spline/SplineGenerator.h"
#include "platform/store/Stores.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/DrivingFrame.h"
#include "support/ProgramRun.h"
#include "support/SuiteContext.h"
#include "support/TempDir.h"
#include "world/build/WorldBuilder.h"
#include "world/map/CityDestinations.h"
#include "world/map/CityLayout.h"
#include "world/map/RoadGraph.h"
#include "world/map/RouteTemplate.h"
#include "world/map/WorldMap.h"

namespace game {

/// Stands in for `Init`: owns the route, finds the readouts and the truck by their paths at
/// creation and binds them, as the game scene controller does.
class RouteHost : public engine::Component {
public:
    RouteGuidance route;

    void OnCreate() override
    {
        engine::Scene& scene = *gameObject().GetScene();
        auto text = [&](const char* path) {
            engine::GameObject* object = scene.Find(path);
            return engine::ObjRef<engine::Text>(object ? object->Get<engine::Text>() : nullptr);
        };
        engine::GameObject* ring = scene.Find("UI/DashBoard/NavPercentage");
        route.Bind({ this, scene.Find("Truck"), text("UI/DashBoard/Nav/Text/KmLeft"), text("UI/DashBoard/InCam/KmLeft"),
            ring ? ring->Get<engine::Image>() : nullptr });
    }
};

REGISTER_COMPONENT(RouteHost)

namespace {

using engine::GameObject;
using engine::Transform;

/// The object at `path` under the scene's roots, made with its parents when missing.
GameObject* MakePath(engine::Scene& scene, const std::string& path)
{
    GameObject* parent = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        GameObject* found = parent ? parent->Find(name) : scene.Find(name);
        parent = found ? found : scene.CreateObject(name, parent);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parent;
}

/// The dashboard readouts, a stand-in truck (an empty object the tests move about) and the host.
RouteHost* MakeHost(engine::Scene& scene)
{
    MakePath(scene, "UI/DashBoard/Nav/Text/KmLeft")->Add<engine::Text>();
    MakePath(scene, "UI/DashBoard/InCam/KmLeft")->Add<engine::Text>();
    GameObject* ring = MakePath(scene, "UI/DashBoard/NavPercentage");
    ring->Add<engine::Image>();
    ring->SetActive(false);
    MakePath(scene, "Truck");
    return MakePath(scene, "Main Camera")->Add<RouteHost>();
}

engine::Text& KmLeft(engine::Scene& scene) { return *scene.Find("UI/DashBoard/Nav/Text/KmLeft")->Get<engine::Text>(); }
engine::Text& KmLeftInside(engine::Scene& scene)
{
    return *scene.Find("UI/DashBoard/InCam/KmLeft")->Get<engine::Text>();
}
engine::Image& Ring(engine::Scene& scene) { return *scene.Find("UI/DashBoard/NavPercentage")->Get<engine::Image>(); }

/// One frame without physics: components, routines, destroys.
void LightFrame(engine::Scene& scene, float dt)
{
    engine::Time::BeginFrame(dt);
    scene.Frame();
    engine::RoutineScheduler::Main().Tick();
    scene.LateFrame();
    scene.FlushDestroys();
}

void RunFor(engine::Scene& scene, float seconds, float dt = 0.1f)
{
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i)
        LightFrame(scene, dt);
}

const NavPercentage* Entry(const RouteGuidance& route, const std::string& name)
{
    for (const NavPercentage& entry : route.navperc)
        if (entry.Name == name) return &entry;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The measuring rules on a hand-made route: three straight segments 1000 units long, one counted
// forwards, one with "-" in its name, one entered backwards.

class RouteRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine::Stores::Open(folder.Path()));
        host = MakeHost(*scene);
        GameObject* container = scene->CreateObject("NavigationPath");
        // AExit: (0,0,0) -> (1000,0,0), driven forwards.
        Segment(container, "AExit", { 0, 0, 0 }, { 1000, 0, 0 }, true);
        // Road-Link: (1000,0,0) -> (1000,0,500), shown, never counted.
        Segment(container, "Road-Link", { 1000, 0, 0 }, { 1000, 0, 500 }, true);
        // BEnter: points from (2000,0,500) to (1000,0,500), driven from the last to the first.
        Segment(container, "BEnter", { 2000, 0, 500 }, { 1000, 0, 500 }, false);
        route()._navPath = &container->transform();
        route()._navPercTotalLength = 2000.0f;
        route()._percTotatlKm = 100.0f;
    }
    void TearDown() override
    {
        scene.reset();
        engine::Stores::Close();
    }

    void Segment(GameObject* parent, const std::string& name, glm::vec3 from, glm::vec3 to, bool straight)
    {
        GameObject* segment = scene->CreateObject(name, parent);
        segment->Add<engine::Spline>();
        segment->Add<NavigationPath>()->IsArrowsStraight = straight;
        for (int i = 0; i <= 10; ++i)
            scene->CreateObject("P" + std::to_string(i), segment)
                ->transform()
                .SetLocalPosition(glm::mix(from, to, static_cast<float>(i) / 10.0f));
    }

    RouteGuidance& route() { return host->route; }
    void At(float x, float y, float z) { route().MeasureOnce({ x, y, z }); }

    testing_support::TempDir folder;
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>("Rules");
    RouteHost* host = nullptr;
};

TEST_F(RouteRules, ASegmentCountsFromWithin120UnitsOfItsStartAndIsThenTrackedAtAnyDistance)
{
    At(130, 0, 0); // on the segment, but 130 from its start
    EXPECT_EQ(Entry(route(), "AExit"), nullptr);
    EXPECT_FLOAT_EQ(route()._navPercFinishedLength, 0.0f);
    At(119, 0, 0);
    const NavPercentage* entry = Entry(route(), "AExit");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->Completed);
    EXPECT_NEAR(entry->Lenght, 1000.0f, 0.01f);
    EXPECT_NEAR(route()._navPercFinishedLength, 119.0f, 0.5f);
    At(600, 0, 0);
    EXPECT_NEAR(route()._navPercFinishedLength, 600.0f, 0.5f);
    At(700, 0, 5000); // far off to the side: still tracked, by its nearest point
    EXPECT_NEAR(route()._navPercFinishedLength, 700.0f, 0.5f);
    EXPECT_EQ(route().navperc.size(), 1u);

    // Before its start (nearest parameter 0) a segment within reach is not counted yet.
    route().navperc.clear();
    At(-50, 0, 0);
    EXPECT_TRUE(route().navperc.empty());
    // An entered segment is measured from its last point, the city's gate side.
    At(1100, 0, 500);
    const NavPercentage* enter = Entry(route(), "BEnter");
    ASSERT_NE(enter, nullptr);
    EXPECT_NEAR(route()._navPercFinishedLength, 100.0f, 0.5f);
    At(1950, 0, 500);
    EXPECT_NEAR(route()._navPercFinishedLength, 950.0f, 0.5f);
}

TEST_F(RouteRules, At99PercentASegmentIsCompleteAndStaysCompleteWhenTheTruckTurnsBack)
{
    At(100, 0, 0);
    At(989, 0, 0);
    EXPECT_FALSE(Entry(route(), "AExit")->Completed);
    At(991, 0, 0);
    EXPECT_TRUE(Entry(route(), "AExit")->Completed);
    EXPECT_NEAR(route()._navPercFinishedLength, 991.0f, 0.5f) << "that measurement adds what was driven";
    At(200, 0, 0); // turned back
    EXPECT_TRUE(Entry(route(), "AExit")->Completed);
    EXPECT_FLOAT_EQ(route()._navPercFinishedLength, Entry(route(), "AExit")->Lenght) << "counted whole";
    EXPECT_NEAR(route()._navYuzde, 50.0f, 0.01f);
}

TEST_F(RouteRules, SegmentsWithADashInTheirNameNeverChangeTheProgress)
{
    At(991, 0, 0);
    At(1000, 0, 1); // the end of AExit: complete
    const float before = route()._navYuzde;
    for (float z : { 10.0f, 100.0f, 250.0f, 400.0f, 499.0f }) {
        At(1000, 0, z);
        EXPECT_FLOAT_EQ(route()._navYuzde, before) << z;
    }
    EXPECT_EQ(Entry(route(), "Road-Link"), nullptr);
}

TEST_F(RouteRules, TheKmTextIsTheFloorOfWhatIsLeftIntoTheChosenReadoutAndTheRingIsThePercentage)
{
    KmLeftInside(*scene).text = "untouched";
    At(100, 0, 0);
    At(842, 0, 0); // 842 of 2000: 42.1 % of 100 km driven, 57.9 left
    EXPECT_NEAR(route()._navYuzde, 42.1f, 0.01f);
    EXPECT_EQ(KmLeft(*scene).text, "57 KM");
    EXPECT_EQ(KmLeftInside(*scene).text, "untouched");
    EXPECT_NEAR(Ring(*scene).fillAmount(), 0.421f, 1e-4f);

    route().isInside = true;
    At(1000, 0, 0); // half of the counted length: 50 % of 100 km
    EXPECT_EQ(KmLeftInside(*scene).text, "50 KM");
    EXPECT_EQ(KmLeft(*scene).text, "57 KM") << "the dashboard readout is left alone in the cab";
    EXPECT_NEAR(Ring(*scene).fillAmount(), 0.5f, 1e-5f);
    EXPECT_NEAR(route()._navYuzde, 50.0f, 1e-4f);

    EXPECT_EQ(RouteGuidance::KmText(57.9f), "57 KM");
    EXPECT_EQ(RouteGuidance::KmText(100.0f), "100 KM");
    EXPECT_EQ(RouteGuidance::KmText(0.4f), "0 KM");
    EXPECT_EQ(RouteGuidance::KmText(-0.001f), "0 KM");
}

TEST_F(RouteRules, ARouteWithoutCountedSegmentsReadsNoProgressAndTheJobsKm)
{
    route()._navPercTotalLength = 0.0f;
    At(500, 0, 0);
    EXPECT_EQ(route()._navYuzde, 0.0f);
    EXPECT_EQ(KmLeft(*scene).text, "100 KM");
    EXPECT_EQ(Ring(*scene).fillAmount(), 0.0f);
}

TEST_F(RouteRules, SavedProgressIsRestoredWhenTheRouteIsShownAndCompletedSegmentsCountAtOnce)
{
    // The arrows need the scene's Navigation/Generator: a small one.
    GameObject* generator = MakePath(*scene, "Navigation/Generator");
    generator->SetActive(false);
    generator->Add<engine::SplineGenerator>()->arrow = scene->CreateObject("Arrow", generator);
    Prefs::Job::Km = 100;
    route().savedPercentage = "AExit:True:1000|BEnter:False:1000|";
    route()._navPath->gameObject().SetActive(false);
    MakePath(*scene, "Truck")->transform().SetPosition({ 0, 0, 5000 }); // far from everything
    route().SetNavigation(false, true);
    EXPECT_TRUE(route()._navPath->gameObject().activeSelf());
    RunFor(*scene, 1.2f);
    EXPECT_TRUE(route()._calculatePerc);
    EXPECT_FLOAT_EQ(route()._navPercTotalLength, 2000.0f) << "the dashed segment is not counted";
    ASSERT_EQ(route().navperc.size(), 2u);
    EXPECT_TRUE(route().navperc[0].Completed);
    EXPECT_TRUE(Ring(*scene).gameObject().activeSelf());
    RunFor(*scene, 3.0f);
    // The complete one counts whole at once; the other is measured again and is not reached.
    EXPECT_FLOAT_EQ(route()._navPercFinishedLength, 1000.0f);
    EXPECT_EQ(KmLeft(*scene).text, "50 KM");
}

// ---------------------------------------------------------------------------------------------
// The real world, its Navigation template and a host, built once for the suite.

class RouteGuidanceWorld : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        suite.Open();
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        (void)engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json"));
        folder = std::make_unique<testing_support::TempDir>();
        ASSERT_TRUE(engine::Stores::Open(folder->Path()));
        map = WorldMap::Main();
        ASSERT_NE(map, nullptr);
        graph = std::make_unique<RoadGraph>(*map);
        scene = std::make_unique<engine::Scene>("RouteWorld");
        WorldBuilder::Build(*scene, *map);
        GameObject* navigation = engine::Templates::Load(RouteTemplate::kName);
        ASSERT_NE(navigation, nullptr);
        scene->Clone(*navigation, nullptr, true);
        host = MakeHost(*scene);
        engine::Physics::SyncTransforms();
    }
    static void TearDownTestSuite()
    {
        suite.Enter();
        host = nullptr;
        scene.reset();
        graph.reset();
        engine::Stores::Close();
        suite.Close();
        folder.reset();
    }
    void SetUp() override
    {
        suite.Enter();
        Reset();
    }
    void TearDown() override { Reset(); }

    /// No job, no route, no park spot, the readouts blank, the truck stand-in at the origin.
    static void Reset()
    {
        route().FinishJob();
        route().isInside = false;
        route().SetTruck(scene->Find("Truck"));
        for (GameObject* area : AllDeliverAreas())
            if (GameObject* spot = area->Find("ParkSpot(Clone)")) engine::Scene::Destroy(spot);
        KmLeft(*scene).text.clear();
        Ring(*scene).gameObject().SetActive(false);
        Ring(*scene).SetFillAmount(1.0f); // as the scene leaves it: the route sets 0 when it starts
        Truck().transform().SetPosition({ 0, 0, 0 });
        scene->FlushDestroys();
        Prefs::Job::JobID = 0;
    }
    static std::vector<GameObject*> AllDeliverAreas()
    {
        std::vector<GameObject*> areas;
        if (GameObject* folder = scene->Find("Areas/DeliverAreas"))
            for (size_t i = 0; i < folder->ChildCount(); ++i)
                areas.push_back(folder->Child(i));
        return areas;
    }
    static RouteGuidance& route() { return host->route; }
    static GameObject& Truck() { return *scene->Find("Truck"); }

    static void TakeJob(const std::string& from, const CityDestinations::Destination& to)
    {
        Prefs::Job::JobID = 7;
        Prefs::Job::From = from;
        Prefs::Job::To = to.city;
        Prefs::Job::Km = to.km;
    }
    static CityDestinations::Destination FirstDestination(const std::string& from)
    {
        auto list = CityDestinations::Of(*map, *graph, from);
        EXPECT_FALSE(list.empty());
        return list.empty() ? CityDestinations::Destination {} : list.front();
    }

    static GameObject* Container() { return route()._navPath ? &route()._navPath->gameObject() : nullptr; }

    static inline testing_support::SuiteContext suite;
    static inline std::unique_ptr<testing_support::TempDir> folder;
    static inline const WorldMap* map = nullptr;
    static inline std::unique_ptr<RoadGraph> graph;
    static inline std::unique_ptr<engine::Scene> scene;
    static inline RouteHost* host = nullptr;
};

TEST_F(RouteGuidanceWorld, EveryJobsRouteIsBuiltHiddenWithItsParkSpotAndALengthThatFitsItsKm)
{
    size_t pairs = 0;
    for (const WorldMap::City& city : map->cities)
        for (const CityDestinations::Destination& d : CityDestinations::Of(*map, *graph, city.name)) {
            SCOPED_TRACE(city.name + " to " + d.city);
            ++pairs;
            TakeJob(city.name, d);
            route().SetNavigation(true, false);
            GameObject* container = Container();
            ASSERT_NE(container, nullptr);
            EXPECT_EQ(container->Name(), "NavigationPath");
            EXPECT_EQ(container->Parent(), nullptr);
            EXPECT_FALSE(container->activeSelf()) << "hidden until the trailer is coupled";
            EXPECT_NEAR(container->transform().position().y, -2.0f, 1e-5f);
            EXPECT_NE(container->Find(city.name + "Exit"), nullptr);
            EXPECT_NE(container->Find(d.city + "Enter"), nullptr);
            EXPECT_GE(container->ChildCount(), 3u);

            float total = 0.0f;
            for (size_t i = 0; i < container->ChildCount(); ++i) {
                const GameObject& segment = *container->Child(i);
                const std::string& name = segment.Name();
                const engine::Spline* spline = segment.Get<engine::Spline>();
                ASSERT_NE(spline, nullptr) << name;
                if (RouteGuidance::IsCounted(segment)) total += spline->Length();
                EXPECT_EQ(segment.Find("Generator"), nullptr) << "no arrows while hidden";
            }
            // The route is the road between the gates (what the job's km is made of) plus the two
            // main streets, less the corners the junction connectors cut.
            const float streets = glm::distance(CityLayout::Of(*map, city).mainStreet.front(),
                                      CityLayout::Of(*map, city).mainStreet.back())
                + glm::distance(CityLayout::Of(*map, *map->FindCity(d.city)).mainStreet.front(),
                    CityLayout::Of(*map, *map->FindCity(d.city)).mainStreet.back());
            EXPECT_GT(total, 0.97f * static_cast<float>(d.metres));
            EXPECT_LT(total, static_cast<float>(d.metres) + 1.5f * streets + 50.0f);
            EXPECT_NEAR(total * map->kmPerMetre, static_cast<float>(d.km), 0.1f * d.km + 0.2f * streets);

            // The segments chain, end to start, from the origin's yard gate to the destination's.
            checks::RouteFollower chain;
            const engine::Spline* exit = container->Find(city.name + "Exit")->Get<engine::Spline>();
            ASSERT_TRUE(chain.Follow(container->transform(), exit->WorldPositionAt(0.0f)));
            EXPECT_EQ(chain.Legs().size(), container->ChildCount()) << "each segment once";
            EXPECT_EQ(chain.Legs().front().name, city.name + "Exit");
            EXPECT_EQ(chain.Legs().back().name, d.city + "Enter");
            EXPECT_LT(chain.LargestGap(), 3.0f);

            GameObject* point = scene->Find("Areas/DeliverAreas/" + d.city + "/ParkPoint");
            GameObject* spot = scene->Find("Areas/DeliverAreas/" + d.city + "/ParkSpot(Clone)");
            ASSERT_NE(point, nullptr);
            ASSERT_NE(spot, nullptr);
            EXPECT_LT(glm::distance(spot->transform().position(), point->transform().position()), 1e-2f);
            EXPECT_GT(std::abs(glm::dot(spot->transform().rotation(), point->transform().rotation())), 0.9999f);
            EXPECT_TRUE(spot->activeInHierarchy());
            EXPECT_EQ(scene->Find("Areas/DeliverAreas/" + d.city + "/ParkSpotStaging"), nullptr);

            // Coupling shows it: the same container, active, with arrows along every segment.
            route().SetNavigation(false, true);
            EXPECT_EQ(Container(), container);
            EXPECT_TRUE(container->activeInHierarchy());
            for (size_t i = 0; i < container->ChildCount(); ++i) {
                const GameObject* copy = container->Child(i)->Find("Generator");
                ASSERT_NE(copy, nullptr) << container->Child(i)->Name();
                const float length = container->Child(i)->Get<engine::Spline>()->Length();
                EXPECT_EQ(copy->Get<engine::SplineGenerator>()->generated,
                    length < 6.0f ? 0 : static_cast<int32_t>((length - 6.0f) / 12.0f) + 1)
                    << container->Child(i)->Name() << ", " << length << " long: an arrow every 12 m from 6 m on";
            }

            Reset();
            EXPECT_EQ(Container(), nullptr);
        }
    EXPECT_EQ(pairs, 38u);
}

/// Every segment of `container` has its arrows, flat on the curve, pointing the way it is driven.
void CheckArrows(const GameObject& container)
{
    size_t arrows = 0;
    for (size_t i = 0; i < container.ChildCount(); ++i) {
        const GameObject& segment = *container.Child(i);
        SCOPED_TRACE(segment.Name());
        const engine::Spline* spline = segment.Get<engine::Spline>();
        const GameObject* copy = segment.Find("Generator");
        ASSERT_NE(copy, nullptr);
        const auto* generator = copy->Get<engine::SplineGenerator>();
        ASSERT_NE(generator, nullptr);
        EXPECT_EQ(generator->splinePath.get(), spline);
        EXPECT_EQ(spline->ControlPointCount(), segment.ChildCount() - 1) << "the generator is no control point";
        const GameObject* stage = copy->Find(engine::SplineGenerator::kStageName);
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(static_cast<int32_t>(stage->ChildCount()), generator->generated);
        EXPECT_GE(stage->ChildCount(), spline->Length() > 40.0f ? 2u : 0u);
        const float way = RouteGuidance::IsDrivenBackwards(segment) ? -1.0f : 1.0f;
        for (size_t a = 0; a < stage->ChildCount(); ++a) {
            const Transform& arrow = stage->Child(a)->transform();
            EXPECT_TRUE(arrow.gameObject().activeInHierarchy());
            float t = spline->NearestParameterWorld(arrow.position());
            glm::vec3 onCurve = spline->WorldPositionAt(t);
            glm::vec3 pointing = arrow.TransformDirection({ 0, 1, 0 });
            EXPECT_GT(glm::dot(pointing, spline->WorldTangentAt(t)) * way, 0.95f) << "arrow " << a;
            EXPECT_NEAR(arrow.position().y - onCurve.y, 0.05f, 0.02f) << "arrow " << a;
            EXPECT_NEAR(glm::dot(arrow.TransformDirection({ 0, 0, 1 }), glm::vec3(0, 1, 0)), 1.0f, 1e-3f)
                << "lies flat";
            ++arrows;
        }
        // The curve rides 0.3 above the road (the map's roads are at height 0).
        EXPECT_NEAR(spline->WorldPositionAt(0.5f).y, RouteTemplate::kLift, 0.05f);
    }
    EXPECT_GT(arrows, 100u);
}

TEST_F(RouteGuidanceWorld, AHiddenRouteIsNotMeasuredAndOnceShownItsArrowsLieOnTheRoadPointingTheWayToDrive)
{
    TakeJob("Vancouver", FirstDestination("Vancouver"));
    route().SetNavigation(true, false);
    KmLeft(*scene).text = "not yet";
    RunFor(*scene, 8.0f);
    EXPECT_FALSE(route()._calculatePerc);
    EXPECT_EQ(KmLeft(*scene).text, "not yet");
    EXPECT_FALSE(Ring(*scene).gameObject().activeSelf());

    route().SetNavigation(false, true);
    GameObject* container = Container();
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->activeInHierarchy());
    RunFor(*scene, 0.6f); // the arrows of entered segments turn round after 0.4 s
    CheckArrows(*container);
    RunFor(*scene, 10.0f); // and stay so: nothing lays them again
    CheckArrows(*container);
    // Showing it again (the button pressed twice) lays no second set.
    route().SetNavigation(false, true);
    RunFor(*scene, 0.6f);
    for (size_t i = 0; i < container->ChildCount(); ++i) {
        const GameObject* segment = container->Child(i);
        EXPECT_EQ(std::count_if(segment->transform().Children().begin(), segment->transform().Children().end(),
                      [](const Transform* c) { return c->gameObject().Name() == "Generator"; }),
            1)
            << segment->Name();
    }
    CheckArrows(*container);
}

TEST_F(RouteGuidanceWorld, ProgressIsMeasuredFourSecondsAfterShowingAndThenEveryThree)
{
    const CityDestinations::Destination to = FirstDestination("Vancouver");
    TakeJob("Vancouver", to);
    route().SetNavigation(true, true);
    KmLeft(*scene).text = "waiting";
    RunFor(*scene, 0.9f);
    EXPECT_FALSE(route()._calculatePerc);
    RunFor(*scene, 0.3f);
    EXPECT_TRUE(route()._calculatePerc);
    EXPECT_TRUE(Ring(*scene).gameObject().activeSelf());
    EXPECT_EQ(Ring(*scene).fillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(route()._percTotatlKm, static_cast<float>(to.km));
    EXPECT_GT(route()._navPercTotalLength, 0.0f);

    RunFor(*scene, 2.6f); // 3.8 s after showing
    EXPECT_EQ(KmLeft(*scene).text, "waiting");
    RunFor(*scene, 0.4f); // 4.2 s
    EXPECT_EQ(KmLeft(*scene).text, std::to_string(to.km) + " KM") << "the truck stand-in is nowhere near";
    KmLeft(*scene).text = "waiting";
    RunFor(*scene, 2.6f); // 6.8 s
    EXPECT_EQ(KmLeft(*scene).text, "waiting");
    RunFor(*scene, 0.4f); // 7.2 s
    EXPECT_EQ(KmLeft(*scene).text, std::to_string(to.km) + " KM");

    // 100 units along the exit street (within reach of its start) the progress shows within one
    // period.
    const GameObject* exit = Container()->Find("VancouverExit");
    const engine::Spline* street = exit->Get<engine::Spline>();
    ASSERT_GT(street->Length(), 100.0f);
    const float t = 100.0f / street->Length();
    Truck().transform().SetPosition(street->WorldPositionAt(t));
    RunFor(*scene, 3.0f);
    const NavPercentage* entry = Entry(route(), "VancouverExit");
    ASSERT_NE(entry, nullptr);
    EXPECT_NEAR(route()._navPercFinishedLength, 100.0f, 1.0f);
    EXPECT_NEAR(route()._navYuzde, 100.0f * 100.0f / route()._navPercTotalLength, 0.1f);
    EXPECT_NEAR(Ring(*scene).fillAmount(), route()._navYuzde / 100.0f, 1e-6f);
}

TEST_F(RouteGuidanceWorld, ProgressSurvivesARestart)
{
    const CityDestinations::Destination to = FirstDestination("Vancouver");
    TakeJob("Vancouver", to);
    route().SetNavigation(true, true);
    RunFor(*scene, 1.2f);
    // Drive (by moving the stand-in) to the end of the exit street and a third into the next.
    const GameObject* exit = Container()->Find("VancouverExit");
    const engine::Spline* street = exit->Get<engine::Spline>();
    for (float t = 0.02f; t < 1.0f; t += 0.02f)
        route().MeasureOnce(street->WorldPositionAt(t));
    route().MeasureOnce(street->WorldPositionAt(1.0f));
    ASSERT_NE(Entry(route(), "VancouverExit"), nullptr);
    EXPECT_TRUE(Entry(route(), "VancouverExit")->Completed);
    // The next segment starts where the exit ends.
    const GameObject* next = nullptr;
    for (size_t i = 0; i < Container()->ChildCount(); ++i) {
        const GameObject* s = Container()->Child(i);
        if (s == exit || RouteGuidance::IsDrivenBackwards(*s)) continue;
        if (glm::distance(s->Get<engine::Spline>()->WorldPositionAt(0.0f), street->WorldPositionAt(1.0f)) < 3.0f)
            next = s;
    }
    ASSERT_NE(next, nullptr);
    for (float t = 0.01f; t < 0.33f; t += 0.01f)
        route().MeasureOnce(next->Get<engine::Spline>()->WorldPositionAt(t));
    const glm::vec3 stop = next->Get<engine::Spline>()->WorldPositionAt(0.33f);
    Truck().transform().SetPosition(stop);
    route().MeasureOnce(stop);
    const float before = route()._navYuzde;
    EXPECT_GT(before, 0.0f);
    ASSERT_EQ(route().navperc.size(), 2u);
    Prefs::NavPercentage = NavPercentage::Pack(route().navperc); // Init.SaveGame

    // A new game scene: a new controller reads the saved text at creation.
    GameObject* second = scene->CreateObject("Second Camera");
    RouteHost* restarted = second->Add<RouteHost>();
    restarted->route.savedPercentage = Prefs::NavPercentage;
    restarted->route.SetNavigation(true, true);
    scene->FlushDestroys();
    EXPECT_EQ(route()._navPath.get(), nullptr) << "the old route went with the rebuild";
    // Back in the yard, behind the start of the route: only the completed one counts.
    Truck().transform().SetPosition(scene->Find("Areas/SpawnPoints/Vancouver/TruckSpawn")->transform().position());
    RunFor(*scene, 1.2f);
    ASSERT_EQ(restarted->route.navperc.size(), 2u);
    EXPECT_TRUE(restarted->route.navperc[0].Completed);
    EXPECT_EQ(restarted->route.navperc[0].Name, "VancouverExit");
    RunFor(*scene, 3.0f);
    EXPECT_NEAR(restarted->route._navPercFinishedLength, Entry(restarted->route, "VancouverExit")->Lenght, 0.01f)
        << "completed segments count at once";
    Truck().transform().SetPosition(stop); // back where it stopped: the rest is measured again
    RunFor(*scene, 3.0f);
    EXPECT_NEAR(restarted->route._navYuzde, before, 0.05f);

    restarted->route.FinishJob();
    engine::Scene::Destroy(second);
    scene->FlushDestroys();
}

TEST_F(RouteGuidanceWorld, FinishJobClearsEverything)
{
    TakeJob("Vancouver", FirstDestination("Vancouver"));
    route().savedPercentage = "VancouverExit:True:100|";
    Prefs::NavPercentage = "VancouverExit:True:100|";
    route().SetNavigation(true, true);
    RunFor(*scene, 4.5f);
    ASSERT_TRUE(route()._calculatePerc);
    ASSERT_FALSE(KmLeft(*scene).text.empty());
    KmLeftInside(*scene).text = "12 KM";

    route().FinishJob();
    scene->FlushDestroys();
    EXPECT_EQ(route()._navPath.get(), nullptr);
    EXPECT_EQ(scene->Find("NavigationPath"), nullptr) << "the route container is destroyed";
    EXPECT_FALSE(route()._calculatePerc);
    EXPECT_TRUE(route().navperc.empty());
    EXPECT_EQ(std::string(Prefs::NavPercentage), "");
    EXPECT_EQ(route().savedPercentage, "");
    EXPECT_EQ(KmLeft(*scene).text, "");
    EXPECT_EQ(KmLeftInside(*scene).text, "");
    EXPECT_FALSE(Ring(*scene).gameObject().activeSelf());
    EXPECT_EQ(route()._percTotatlKm, 0.0f);
    EXPECT_EQ(route()._navPercTotalLength, 0.0f);
    EXPECT_EQ(route()._navPercFinishedLength, 0.0f);
    EXPECT_EQ(route()._navYuzde, 0.0f);
    RunFor(*scene, 4.0f);
    EXPECT_EQ(KmLeft(*scene).text, "") << "no measurement runs any more";
}

TEST_F(RouteGuidanceWorld, AJobNamingAnUnknownCityGetsNoRouteAndOneLine)
{
    for (auto [from, to] : { std::pair { "Atlantis", "Calgary" }, std::pair { "Vancouver", "calgary" } }) {
        SCOPED_TRACE(std::string(from) + " to " + to);
        Prefs::Job::From = from;
        Prefs::Job::To = to;
        engine::LogCapture capture;
        route().SetNavigation(true, true);
        EXPECT_EQ(capture.Count("route:"), 1u);
        EXPECT_EQ(Container(), nullptr);
        EXPECT_EQ(scene->Find("NavigationPath"), nullptr);
        route().SetNavigation(false, true);
        RunFor(*scene, 5.0f);
        EXPECT_FALSE(route()._calculatePerc);
        EXPECT_EQ(KmLeft(*scene).text, "");
    }
}

// ---------------------------------------------------------------------------------------------
// The driving scenario: a Renault with a curtain-side trailer from a city's truck spawn to one of
// its destinations, steered along the route by the route follower.

/// What one drive saw: the ring and the km text at each measurement.
struct Drive {
    struct Reading {
        float time;
        float fill;
        std::string text;
    };
    std::vector<Reading> readings;
    float seconds = 0.0f; ///< game time driven
    float pathLength = 0.0f;
    float travelled = 0.0f;
    float farthestOff = 0.0f; ///< metres from the route's line, once on it
    float largestGap = 0.0f; ///< between chained segments
    float trailerDistance = 0.0f; ///< truck to trailer at the end
    float trailerUp = 0.0f; ///< the trailer's up · world up at the end
    std::string firstLeg, lastLeg;
    bool placed = false;
    bool leftTheRoad = false;
    bool arrived = false;

    /// Index of the first reading with at least `fill`, or -1.
    int Reached(float fill) const
    {
        for (size_t i = 0; i < readings.size(); ++i)
            if (readings[i].fill >= fill) return static_cast<int>(i);
        return -1;
    }
};

class RouteDrive : public RouteGuidanceWorld {
protected:
    /// Drives from `from`'s truck spawn toward `to` until the ring holds `goal` (or the route's
    /// end, or a time limit), then takes the rig away again.
    static Drive DriveTo(const std::string& from, const CityDestinations::Destination& to, float goal)
    {
        Drive drive;
        GameObject* spawn = scene->Find("Areas/SpawnPoints/" + from + "/TruckSpawn");
        if (!spawn) return drive;
        // Without the traffic that comes with the truck: the drive is the route's alone.
        GameObject* truck = checks::RigPlacer::Spawn(*scene, "Truck/Renault",
            spawn->transform().position() + glm::vec3(0, 0.05f, 0), spawn->transform().rotation(), [](GameObject& t) {
                if (GameObject* traffic = t.Find("TrafficSpawner")) traffic->SetActive(false);
            });
        GameObject* original = engine::Templates::Load("Trailer/CurtainSide");
        glm::vec3 at;
        glm::quat turned;
        if (!truck || !original || !checks::RigPlacer::HitchPlacement(*truck, *original, at, turned)) return drive;
        GameObject* trailer = checks::RigPlacer::Spawn(*scene, "Trailer/CurtainSide", at, turned);
        auto* controller = truck->Get<engine::TruckController>();
        if (!trailer || !controller || !checks::RigPlacer::Couple(*truck, *trailer)) return drive;
        // The touch controls' way: the truck takes its pedals and steering from whoever writes them.
        engine::VehicleSettings::Get().controllerType = engine::ControllerType::Touch;
        controller->engineRunning = true;
        controller->fuelInput = 1.0f;

        TakeJob(from, to);
        route().SetTruck(truck);
        route().SetNavigation(true, true); // as the "ConnectTrailer" button leaves it
        GameObject* driver = scene->CreateObject("Driver");
        auto* follower = driver->Add<checks::RouteFollower>();
        follower->truck = controller;
        drive.placed = route()._navPath && follower->Follow(*route()._navPath, truck->transform().position());
        drive.pathLength = follower->PathLength();
        drive.largestGap = follower->LargestGap();
        if (!follower->Legs().empty()) {
            drive.firstLeg = follower->Legs().front().name;
            drive.lastLeg = follower->Legs().back().name;
        }

        const float limit = follower->PathLength() / 4.0f + 60.0f; // game seconds: 4 m/s on average at worst
        std::string lastText;
        const bool trace = std::getenv("ROUTE_TRACE") != nullptr;
        while (drive.placed && drive.seconds < limit && !follower->Arrived()) {
            testing_support::DrivingFrame(*scene, 0.02f);
            drive.seconds += 0.02f;
            const float fill = Ring(*scene).fillAmount();
            if (KmLeft(*scene).text != lastText || (!drive.readings.empty() && fill != drive.readings.back().fill)) {
                lastText = KmLeft(*scene).text;
                drive.readings.push_back({ drive.seconds, fill, lastText });
            }
            if (trace && static_cast<int>(drive.seconds * 50.0f + 0.5f) % 100 == 0)
                std::printf("%6.1f s  %7.1f m  off %5.1f  %5.1f km/h (aim %5.1f)  steer %+.2f thr %.2f brk %.2f  %s\n",
                    drive.seconds, follower->Travelled(), follower->OffPath(), controller->speed, follower->TargetKmh(),
                    controller->steerInput, controller->throttleInput, controller->brakeInput, lastText.c_str());
            if (route()._calculatePerc && fill >= goal) break;
            if (follower->Travelled() < 20.0f) continue; // still driving out of the yard onto the route
            drive.farthestOff = std::max(drive.farthestOff, follower->OffPath());
            if (follower->OffPath() > 25.0f) {
                drive.leftTheRoad = true;
                break;
            }
        }
        drive.arrived = follower->Arrived();
        drive.travelled = follower->Travelled();
        drive.trailerDistance = glm::distance(truck->transform().position(), trailer->transform().position());
        drive.trailerUp = glm::dot(trailer->transform().up(), glm::vec3(0, 1, 0));

        engine::Scene::Destroy(driver);
        engine::Scene::Destroy(trailer);
        engine::Scene::Destroy(truck);
        scene->FlushDestroys();
        engine::VehicleSettings::Get().controllerType = engine::ControllerType::Keyboard;
        return drive;
    }
};

TEST_F(RouteDrive, ATruckWithItsTrailerDrivenAlongTheRouteFillsTheRingInOrderAsTheKmFall)
{
    const CityDestinations::Destination to = FirstDestination("Vancouver");
    // Sanitized builds run the world several times slower: they drive the first quarter only.
    const float goal = testing_support::kSanitized ? 0.25f : 1.0f;
    const Drive drive = DriveTo("Vancouver", to, goal);
    ASSERT_TRUE(drive.placed);
    EXPECT_LT(drive.largestGap, 5.0f) << "the segments chain";
    EXPECT_EQ(drive.firstLeg, "VancouverExit");
    EXPECT_EQ(drive.lastLeg, to.city + "Enter");
    EXPECT_FALSE(drive.leftTheRoad) << drive.travelled << " m along";
    EXPECT_LT(drive.farthestOff, 6.0f);
    ASSERT_FALSE(drive.readings.empty());

    const int quarter = drive.Reached(0.25f), half = drive.Reached(0.5f), threeQuarters = drive.Reached(0.75f);
    EXPECT_GE(quarter, 0) << "reached " << drive.readings.back().fill << " in " << drive.seconds << " s";
    if (!testing_support::kSanitized) {
        EXPECT_GT(half, quarter);
        EXPECT_GT(threeQuarters, half);
        EXPECT_GE(drive.readings.back().fill, 0.95f) << "at the end of the route";
        EXPECT_TRUE(drive.arrived);
    }
    for (size_t i = 1; i < drive.readings.size(); ++i)
        EXPECT_GE(drive.readings[i].fill, drive.readings[i - 1].fill) << "at " << drive.readings[i].time << " s";
    EXPECT_EQ(drive.readings.front().text, std::to_string(to.km) + " KM");
    int previousKm = to.km;
    for (const Drive::Reading& r : drive.readings) {
        int km = std::atoi(r.text.c_str());
        EXPECT_LE(km, previousKm) << r.text << " at " << r.time << " s";
        previousKm = km;
    }
    EXPECT_LT(previousKm, to.km * 3 / 4) << "the km left fell";
    EXPECT_LT(drive.trailerDistance, 15.0f) << "the trailer came along";
    EXPECT_GT(drive.trailerUp, 0.95f) << "and stayed on its wheels";
    RecordProperty("DriveSeconds", std::to_string(drive.seconds));
}

/// Every job's route driven to the end, for the follower's sake (a few minutes of CPU): run it
/// with --gtest_also_run_disabled_tests --gtest_filter='*Survey*'.
TEST_F(RouteDrive, DISABLED_SurveyOfEveryRoute)
{
    for (const WorldMap::City& city : map->cities)
        for (const CityDestinations::Destination& d : CityDestinations::Of(*map, *graph, city.name)) {
            const Drive drive = DriveTo(city.name, d, 1.0f);
            std::printf(
                "%-14s -> %-14s %6.0f m  %6.1f s  %5.1f %%  off %5.1f  gap %4.1f  trailer %4.1f m up %.2f %s%s\n",
                city.name.c_str(), d.city.c_str(), drive.pathLength, drive.seconds,
                drive.readings.empty() ? 0.0f : drive.readings.back().fill * 100.0f, drive.farthestOff,
                drive.largestGap, drive.trailerDistance, drive.trailerUp, drive.arrived ? "arrived" : "",
                drive.leftTheRoad ? "LEFT THE ROAD" : "");
            EXPECT_TRUE(drive.arrived) << city.name << " to " << d.city;
            Reset();
        }
}

} // namespace
} // namespace game
