/*
 * Reads map documents through WorldMap and checks what is accepted, what is refused and with which
 * message. SmallMap is the valid document that the parsing tests share, and each broken case
 * changes a fresh copy of it and expects one exact error line. Further tests cover ground height,
 * loading from the asset folder and the single instance that WorldMap::Main keeps. The last test
 * samples the real map's roads along their curves to check tunnels, bends and sections.
 */
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "support/TempDir.h"
#include "world/map/RoadCurve.h"
#include "world/map/WorldMap.h"

namespace game {
namespace {

using nlohmann::json;

// Two cities joined through one junction: the smallest map that has every kind of entry.
json SmallMap()
{
    // The broken cases rely on these numbers. Calgary's gate node lies 300 m ahead of its centre
    // along heading 0, and CalgaryMid bends through z = 20, which makes it about 1001 m long, the
    // length the tunnel errors quote. Lanes, speed limit and ground extent are left out, so their
    // defaults apply.
    return json::parse(R"({
        "kmPerMetre": 0.15,
        "cities": [
            {"name": "Calgary", "centre": [0, -300], "heading": 0, "style": "prairie", "seed": 3},
            {"name": "Toronto", "centre": [2300, 0], "heading": 270, "style": "metro", "seed": 4}
        ],
        "nodes": [
            {"id": "Calgary", "position": [0, 0]},
            {"id": "Mid", "position": [1000, 0]},
            {"id": "Toronto", "position": [2000, 0]}
        ],
        "roads": [
            {"id": "CalgaryMid", "from": "Calgary", "to": "Mid", "points": [[0, 0, 0], [500, 0, 20], [1000, 0, 0]],
             "tunnels": [{"start": 300, "end": 600}]},
            {"id": "MidToronto", "from": "Mid", "to": "Toronto", "points": [[1000, 0, 0], [2000, 0, 0]]}
        ],
        "hills": [{"centre": [500, 0], "radius": 300, "height": 50}],
        "sections": [{"name": "Prairie", "min": [-200, -200], "max": [2200, 200]}]
    })");
}

TEST(WorldMap, ParsesAWellFormedMap)
{
    engine::LogCapture capture;
    auto map = WorldMap::Parse(SmallMap(), "small.json");
    ASSERT_TRUE(map) << map.error();
    // A valid map must not log anything under "world:", so that a line with this prefix means
    // trouble.
    EXPECT_EQ(capture.Count("world:"), 0u);
    EXPECT_FLOAT_EQ(map->kmPerMetre, 0.15f);
    ASSERT_EQ(map->cities.size(), 2u);
    EXPECT_EQ(map->cities[1].style, "metro");
    EXPECT_FLOAT_EQ(map->cities[1].heading, 270.0f);
    EXPECT_EQ(map->cities[1].seed, 4u);
    ASSERT_NE(map->FindRoad("CalgaryMid"), nullptr);
    EXPECT_EQ(map->FindRoad("CalgaryMid")->points.size(), 3u);
    // The size is asserted before the element is read, since indexing an empty vector would be
    // undefined.
    ASSERT_EQ(map->FindRoad("CalgaryMid")->tunnels.size(), 1u);
    EXPECT_FLOAT_EQ(map->FindRoad("CalgaryMid")->tunnels[0].end, 600.0f);
    // The document does not give this field, so 1 is the default.
    EXPECT_EQ(map->FindRoad("MidToronto")->lanesEachWay, 1);
    EXPECT_EQ(map->FindNode("Mid")->position, glm::vec2(1000, 0));
    EXPECT_EQ(map->FindCity("Toronto")->centre, glm::vec2(2300, 0));
    // An unknown name gives null from each of the three lookups, not an error.
    EXPECT_EQ(map->FindCity("Ottawa"), nullptr);
    EXPECT_EQ(map->FindNode("Nowhere"), nullptr);
    EXPECT_EQ(map->FindRoad("Nowhere"), nullptr);
    ASSERT_EQ(map->sections.size(), 1u);
    EXPECT_EQ(map->sections[0].max, glm::vec2(2200, 200));
}

// One way to spoil the valid map. The function edits the JSON in place, and the name becomes part
// of the test's name.
struct BrokenCase {
    const char* name;
    std::function<void(json&)> breakIt;
    const char* error; ///< the line after "bad.json: "
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

class WorldMapBroken : public testing::TestWithParam<BrokenCase> { };

TEST_P(WorldMapBroken, IsRefusedWithOneLine)
{
    // Each case gets its own fresh document, so one case's changes cannot reach another.
    json document = SmallMap();
    GetParam().breakIt(document);
    engine::LogCapture capture;
    auto map = WorldMap::Parse(document, "bad.json");
    ASSERT_FALSE(map);
    EXPECT_EQ(map.error(), std::string("bad.json: ") + GetParam().error);
    // The two counts together mean that a single line is logged and that it carries the file's
    // name: a map with several faults still reports one.
    EXPECT_EQ(capture.Count("world: bad.json: "), 1u);
    EXPECT_EQ(capture.Count("world:"), 1u);
}

// Some changes break more than one rule. The expected text then also fixes which rule is checked
// first, so reordering the checks in the parser can fail cases here.
const BrokenCase kBroken[] = {
    // name, how the document is broken, the error
    { "UnknownEndNode", [](json& d) { d["roads"][1]["to"] = "J9"; },
        "road \"MidToronto\" ends at unknown node \"J9\"" },
    { "UnknownStartNode", [](json& d) { d["roads"][0]["from"] = "J9"; },
        "road \"CalgaryMid\" starts at unknown node \"J9\"" },
    { "DuplicateNode", [](json& d) { d["nodes"][2]["id"] = "Mid"; }, "duplicate node id \"Mid\"" },
    { "DuplicateRoad", [](json& d) { d["roads"][1]["id"] = "CalgaryMid"; }, "duplicate road id \"CalgaryMid\"" },
    { "RoadIdWithDash", [](json& d) { d["roads"][1]["id"] = "Mid-Toronto"; }, "road id \"Mid-Toronto\" contains '-'" },
    { "RoadIdSaysEnter", [](json& d) { d["roads"][1]["id"] = "CenterRoad"; },
        "road id \"CenterRoad\" contains \"enter\"" },
    { "NodeIdWithDash", [](json& d) { d["nodes"][1]["id"] = "M-1"; }, "node id \"M-1\" contains '-'" },
    { "OnePoint",
        [](json& d) {
            d["roads"][1]["points"] = json::array({ json::array({ 1000, 0, 0 }) });
        },
        "road \"MidToronto\" has 1 points; it needs at least 2" },
    { "FirstPointOffItsNode",
        [](json& d) {
            // Only x is moved, from 1000 to 1001.5, and the message gives the distance from the
            // node with one decimal.
            d["roads"][1]["points"][0] = json::array({ 1001.5, 0, 0 });
        },
        "road \"MidToronto\" does not start at its node \"Mid\" (1.5 m away)" },
    { "LastPointOffItsNode",
        [](json& d) {
            // The node's position is flat, with z as its second number, so a z of 3 puts the end 3
            // m away.
            d["roads"][1]["points"][1] = json::array({ 2000, 0, 3 });
        },
        "road \"MidToronto\" does not end at its node \"Toronto\" (3.0 m away)" },
    { "CityWithoutGate",
        [](json& d) {
            // Removes Toronto's node and also the road that ends there. If the road stayed, it
            // would end at an unknown node and be a second fault in the same document.
            d["nodes"].erase(2);
            d["roads"].erase(1);
        },
        "city \"Toronto\" has no gate node \"Toronto\"" },
    { "GateBehindTheYard", [](json& d) { d["cities"][0]["heading"] = 180; },
        "city \"Calgary\": its gate node is not straight ahead of the yard along heading 180 (-300 m ahead, 0 m "
        "aside)" },
    { "NotOneOfTheCities", [](json& d) { d["cities"][0]["name"] = "Montreal"; },
        "\"Montreal\" is not one of the game's cities" },
    { "CityNameInOtherCase", [](json& d) { d["cities"][0]["name"] = "calgary"; },
        "\"calgary\" is not one of the game's cities" },
    { "DuplicateCity", [](json& d) { d["cities"][1] = d["cities"][0]; }, "duplicate city \"Calgary\"" },
    { "TunnelPastTheEnd", [](json& d) { d["roads"][0]["tunnels"][0]["end"] = 1200; },
        "road \"CalgaryMid\" has a tunnel from 300 m to 1200 m outside its 1001 m" },
    { "TunnelBeforeTheStart", [](json& d) { d["roads"][0]["tunnels"][0]["start"] = -5; },
        "road \"CalgaryMid\" has a tunnel from -5 m to 600 m outside its 1001 m" },
    { "TunnelBackwards", [](json& d) { d["roads"][0]["tunnels"][0]["start"] = 700; },
        "road \"CalgaryMid\" has a tunnel from 700 m to 600 m outside its 1001 m" },
    { "SectionNamedLoad", [](json& d) { d["sections"][0]["name"] = "PrairieLoad"; },
        "section name \"PrairieLoad\" may not contain \"Load\" or be a city's" },
    { "SectionNamedAfterCity", [](json& d) { d["sections"][0]["name"] = "Toronto"; },
        "section name \"Toronto\" may not contain \"Load\" or be a city's" },
    { "MissingField", [](json& d) { d["roads"][0].erase("to"); }, "roads[0]: \"to\" is missing" },
    { "WrongType", [](json& d) { d["cities"][1]["heading"] = "east"; }, "cities[1]: \"heading\" must be a number" },
    { "BadPoint",
        [](json& d) {
            // Replaces the middle point, so the road still has three points and the fault is the
            // point's own size.
            d["roads"][0]["points"][1] = json::array({ 1, 2 });
        },
        "roads[0]: \"points\": expected an array of 3 numbers, got an array of 2" },
    { "NoKmPerMetre", [](json& d) { d.erase("kmPerMetre"); }, "\"kmPerMetre\" is missing" },
    { "ZeroKmPerMetre", [](json& d) { d["kmPerMetre"] = 0; }, "\"kmPerMetre\" must be above 0" },
    { "NotAnObject", [](json& d) { d = json::array(); }, "must be an object" },
    // Numbers past what their fields hold, and sizes past what the builders can take in time.
    { "SeedPastItsRange", [](json& d) { d["cities"][0]["seed"] = 1e10; },
        "cities[0]: \"seed\": expected a whole number from 0 to 4294967295, got 10000000000.0" },
    { "SeedNotWhole", [](json& d) { d["cities"][0]["seed"] = 2.5; },
        "cities[0]: \"seed\": expected a whole number from 0 to 4294967295, got 2.5" },
    { "LanesPastTheLimit", [](json& d) { d["roads"][0]["lanesEachWay"] = 1e10; },
        "roads[0]: \"lanesEachWay\": expected a whole number from 1 to 4, got 10000000000.0" },
    { "NoLanes", [](json& d) { d["roads"][0]["lanesEachWay"] = 0; },
        "roads[0]: \"lanesEachWay\": expected a whole number from 1 to 4, got 0" },
    { "SpeedLimitPastTheLimit", [](json& d) { d["roads"][1]["speedLimit"] = 1e10; },
        "roads[1]: \"speedLimit\": expected a number from 1 to 300, got 10000000000.0" },
    { "HeadingPastAFloat", [](json& d) { d["cities"][1]["heading"] = 1e300; },
        "cities[1]: \"heading\": expected a number within the range of a float, got 1e+300" },
    { "GroundPastTheLimit", [](json& d) { d["groundHalfExtent"] = 1e6; },
        "\"groundHalfExtent\": expected a number from 1 to 20000, got 1000000.0" },
    { "RoadPointFarOutsideTheGround",
        [](json& d) {
            // Inserted between the two end points, so the road still starts and ends at its nodes
            // and the far point is the fault. The 8000 m in the message is the default extent, as
            // the document gives none.
            d["roads"][1]["points"].insert(d["roads"][1]["points"].begin() + 1, json::array({ 1500, 0, 1e7 }));
        },
        "road \"MidToronto\" point 1 at (1500, 10000000) lies outside the ground, which reaches 8000 m each way" },
    { "RoadPointHighUp",
        [](json& d) {
            // The middle point keeps its x and z and changes only its height, so it stays inside
            // the ground's extent and trips the height limit.
            d["roads"][0]["points"][1] = json::array({ 500, 5000, 20 });
        },
        "road \"CalgaryMid\" point 1 is 5000 m high; at most 2000 m up or down are allowed" },
    { "CityOutsideTheGround",
        [](json& d) {
            // Small enough to leave Toronto's centre at x = 2300 outside, while the road points up
            // to x = 2000 still fit. The section reaches x = 2200 and is outside as well, so the
            // expected message shows that the city is reported first.
            d["groundHalfExtent"] = 2100;
            d["cities"][1]["centre"] = json::array({ 2300, 0 });
        },
        "city \"Toronto\" at (2300, 0) lies outside the ground, which reaches 2100 m each way" },
    { "SectionOutsideTheGround",
        [](json& d) {
            d["sections"][0]["max"] = json::array({ 9000, 200 });
        },
        "section \"Prairie\" at (9000, 200) lies outside the ground, which reaches 8000 m each way" },
    { "TooManyHills",
        [](json& d) {
            // With the hill already there this makes 101, one more than allowed.
            for (int i = 0; i < 100; ++i)
                d["hills"].push_back(d["hills"][0]);
        },
        "\"hills\" has 101 entries; at most 100 are allowed" },
    { "TooManyCities",
        [](json& d) {
            // Two cities and eight copies make 10, one over the limit. The copies repeat Calgary's
            // name too, so the count has to be checked before duplicates are.
            for (int i = 0; i < 8; ++i)
                d["cities"].push_back(d["cities"][0]);
        },
        "\"cities\" has 10 entries; at most 9 are allowed" },
    { "TooManyPoints",
        [](json& d) {
            json points = json::array();
            // The bound is inclusive, which gives 1001 points 1 m apart from x = 1000 to x = 2000.
            // The ends fall on the road's nodes, so the number of points is the fault.
            for (int i = 0; i <= 1000; ++i)
                points.push_back(json::array({ 1000 + i, 0, 0 }));
            d["roads"][1]["points"] = points;
        },
        "roads[1]: \"points\" has 1001 entries; at most 1000 are allowed" },
    { "RoadsTooLongTogether",
        [](json& d) {
            // Zigzags across the whole ground: each leg some 14 km.
            json points = json::array({ json::array({ 1000, 0, 0 }) });
            // Nine turning points alternate between z = 7000 and -7000, inside the 8000 m ground.
            // Eight legs of about 14 km and two of about 7 km make 126 km, and CalgaryMid adds 1
            // km, so the total passes 100 km with far fewer than 1000 points.
            for (int i = 1; i <= 9; ++i)
                points.push_back(json::array({ 1000 + 100 * i, 0, i % 2 ? 7000 : -7000 }));
            // Ends on Toronto's node again, so that the length is what gets refused.
            points.push_back(json::array({ 2000, 0, 0 }));
            d["roads"][1]["points"] = points;
        },
        "the roads are 127011 m long together; at most 100000 m are allowed" },
};

// Names each test after its case instead of a number. GoogleTest needs these names to be unique
// and made of letters, digits or underscores, so a new case's name must be too.
INSTANTIATE_TEST_SUITE_P(Documents, WorldMapBroken, testing::ValuesIn(kBroken),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(WorldMap, GroundRisesOnlyOnHills)
{
    auto map = WorldMap::Parse(SmallMap(), "small.json");
    ASSERT_TRUE(map);
    // Positions are x and z. The hill is centred at x = 500 with a radius of 300, so its foot lies
    // at x = 800.
    EXPECT_FLOAT_EQ(map->GroundHeight({ 500, 0 }), 50.0f); // the top
    EXPECT_FLOAT_EQ(map->GroundHeight({ 800, 0 }), 0.0f); // the foot
    EXPECT_FLOAT_EQ(map->GroundHeight({ 2000, 900 }), 0.0f);
    // Half the radius from the top. The wide range leaves the shape of the slope open, but the
    // foot is held tighter: 2 m inside it a straight slope would still be 50 * 2 / 300 = 0.33 m
    // high, well over the 0.01 m allowed below.
    float halfway = map->GroundHeight({ 650, 0 });
    EXPECT_GT(halfway, 10.0f);
    EXPECT_LT(halfway, 40.0f);
    // Smooth at the foot: no step where the hill meets the plain.
    EXPECT_LT(map->GroundHeight({ 798, 0 }), 0.01f);
}

TEST(WorldMap, LoadReportsAMissingOrBrokenFile)
{
    testing_support::TempDir dir;
    // Cut off after the colon, so this is not valid JSON and fails before any field is read.
    dir.Write("world/bad.json", "{ \"kmPerMetre\": ");
    // Load takes paths relative to the asset folder, so the folder must be set before the first
    // call.
    engine::Paths::SetAssetDir(dir.Path());
    engine::LogCapture capture;
    auto missing = WorldMap::Load("world/none.json");
    auto broken = WorldMap::Load("world/bad.json");
    dir.Write("world/small.json", SmallMap().dump());
    auto good = WorldMap::Load("world/small.json");
    // A path that climbs out of the asset folder is refused with its own message, and the absolute
    // path on the next line is refused too.
    auto outside = WorldMap::Load("../secret.json");
    auto absolute = WorldMap::Load("/etc/passwd");
    EXPECT_FALSE(missing);
    EXPECT_FALSE(broken);
    EXPECT_NE(broken.error().find("bad.json"), std::string::npos);
    ASSERT_FALSE(outside);
    EXPECT_EQ(outside.error(), "'../secret.json' is not a path inside the assets");
    EXPECT_FALSE(absolute);
    // Five loads, four of them failing: each failure logs one line and the good file logs none.
    EXPECT_EQ(capture.Count("world:"), 4u);
    ASSERT_TRUE(good) << good.error();
    EXPECT_EQ(good->roads.size(), 2u);
}

TEST(WorldMap, RealMapIsReadAndKept)
{
    const WorldMap* map = WorldMap::Main();
    ASSERT_NE(map, nullptr);
    // The second call must return the same pointer: the map is kept, so callers can hold on to it
    // and to references into it.
    EXPECT_EQ(WorldMap::Main(), map);
    EXPECT_EQ(map->cities.size(), 9u);
}
// The shipped map keeps the rules every builder relies on.
TEST(WorldMap, RealMapFitsTheCountry)
{
    const WorldMap* map = WorldMap::Main();
    ASSERT_NE(map, nullptr);
    // Starts far west of the map so that the first city passes. From then on each city must lie
    // strictly east of the one before it in the list.
    float previousX = -1e9f;
    for (const char* name :
        { "Vancouver", "Calgary", "Saskatoon", "Ottawa", "Quebec", "Charlottetown", "Newfoundland" }) {
        ASSERT_NE(map->FindCity(name), nullptr) << name;
        EXPECT_GT(map->FindCity(name)->centre.x, previousX) << name << " lies east of the city before";
        previousX = map->FindCity(name)->centre.x;
    }
    // A centre's y is the world's z, and larger values lie further north.
    EXPECT_GT(map->FindCity("Yukon")->centre.y, map->FindCity("Vancouver")->centre.y + 1000.0f) << "north";
    for (const WorldMap::Road& road : map->roads) {
        SCOPED_TRACE(road.id);
        RoadCurve curve(road.points);
        size_t covered = 0;
        // Samples the curve itself every 10 m, because between its points a road can swing wider
        // than the points do.
        for (double d = 0.0; d <= curve.Length(); d += 10.0) {
            glm::vec3 p = curve.PositionAt(d);
            EXPECT_LE(std::abs(p.x), 7000.0f);
            EXPECT_LE(std::abs(p.z), 3000.0f);
            bool inTunnel = false;
            // Both ends of a tunnel count as inside it, matching the distances given in the map.
            for (const WorldMap::Road::Tunnel& t : road.tunnels)
                inTunnel |= d >= t.start && d <= t.end;
            // How far the ground lies above the road: positive under a hill, negative on an
            // embankment.
            float cover = map->GroundHeight({ p.x, p.z }) - p.y;
            if (inTunnel) {
                // The two limits meet at 10 m of cover: a road that deep must be in a tunnel, and
                // a tunnel must be that deep. The 0.1 m on either side absorbs rounding where a
                // tunnel begins and ends.
                EXPECT_GE(cover, 9.9f) << "tunnel roof at " << d;
                ++covered;
            } else {
                EXPECT_LE(cover, 10.1f) << "buried road at " << d;
            }
            // Gentle highway curves: radius from the turn of the direction over 10 m.
            if (d + 10.0 <= curve.Length()) {
                // On a circle of radius r, 10 m of road turns the direction by 10 / r radians, so
                // 150 m gives 0.067, or about 3.8 degrees. The dot product is capped at 1 because
                // rounding can push it slightly above, and acos would then return NaN.
                float turn = std::acos(std::min(1.0f, glm::dot(curve.TangentAt(d), curve.TangentAt(d + 10.0))));
                EXPECT_LT(turn, 10.0f / 150.0f) << "a turn tighter than 150 m at " << d;
            }
            // Sections are rectangles whose y is the world's z. Their edges count as inside, so a
            // sample on the border between two neighbours is covered.
            bool inSection = false;
            for (const WorldMap::Section& s : map->sections)
                inSection |= p.x >= s.min.x && p.x <= s.max.x && p.z >= s.min.y && p.z <= s.max.y;
            EXPECT_TRUE(inSection) << "no section at " << d;
        }
        // Holds both ways: a road with tunnels must have at least one sample in them, and a road
        // without any must have none.
        EXPECT_EQ(covered > 0, !road.tunnels.empty());
    }
    EXPECT_GE(map->hills.size(), 2u);
    size_t tunnels = 0;
    for (const WorldMap::Road& road : map->roads)
        tunnels += road.tunnels.size();
    EXPECT_GE(tunnels, 2u);
}

} // namespace
} // namespace game
