/*
 * Turns a JSON description of the country into a checked WorldMap and answers lookups on it. Load
 * accepts a path inside the assets, reads the document and hands it to Parse, which fills the map
 * field by field through Reader and then passes it to Check for the rules that span several
 * objects. The first problem found ends the work and becomes one logged line, so a caller gets
 * either a complete map or an error, not a partly filled map. Main keeps the result of one default
 * Load for the whole process. The Find functions and GroundHeight only read the finished map.
 */
#include "world/map/WorldMap.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/Custom.h"
#include "platform/core/JsonUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "world/map/RoadCurve.h"

namespace game {

namespace {

using Error = tl::unexpected<std::string>;

// A road's end point may sit this far (metres, across the ground) from its node.
constexpr float kNodeTolerance = 1.0f;
// A city's gate node lies at least this far ahead of the yard's centre, and this near the
// line of its heading: the main street starts at the yard gate, 30 m ahead.
constexpr float kMinGateDistance = 100.0f;
// Metres the gate node may lie to either side of the heading line; exactly 2 m still passes.
constexpr float kGateAside = 2.0f;

// Finds the part anywhere in the text, whatever the case, so "Center1" contains "enter".
bool ContainsNoCase(std::string_view text, std::string_view part)
{
    // The casts matter: std::tolower is undefined for negative values, which a plain char can hold
    // for bytes outside ASCII.
    auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

/// Reads the fields of one object of the document; the first failure is kept as the error.
class Reader {
public:
    // A getter that fails records a message and returns a fallback instead of throwing, so a
    // caller can read all its fields in a row and test Ok() once before using any of them. The
    // object is held by reference and must outlive the reader.
    Reader(const nlohmann::json& object, std::string where)
        : object(object)
        , where(std::move(where))
    {
    }

    bool Ok() const { return error.empty(); }
    const std::string& Message() const { return error; }
    void Fail(std::string what)
    {
        // Later failures are dropped, as they often follow from the first. With an empty place
        // name the message stands alone, which suits the top level and nested readers whose
        // message gets its prefix elsewhere.
        if (error.empty()) error = where.empty() ? std::move(what) : fmt::format("{}: {}", where, what);
    }

    std::string Text(const char* key)
    {
        // Find has already recorded a missing key, so the null case needs no message of its own.
        const nlohmann::json* value = Find(key, true);
        if (!value) return {};
        if (!value->is_string()) {
            Fail(fmt::format("\"{}\" must be a text", key));
            return {};
        }
        return value->get<std::string>();
    }
    float Number(const char* key, float fallback, bool required = false,
        float min = std::numeric_limits<float>::lowest(), float max = std::numeric_limits<float>::max())
    {
        const nlohmann::json* value = Find(key, required);
        if (!value) return fallback;
        if (!value->is_number()) {
            Fail(fmt::format("\"{}\" must be a number", key));
            return fallback;
        }
        auto read = engine::JsonUtil::ReadFloat(*value, min, max);
        if (!read) {
            Fail(fmt::format("\"{}\": {}", key, read.error()));
            return fallback;
        }
        return *read;
    }
    // The key is optional here: an absent one gives the fallback without an error, and the
    // fallback itself is not tested against the range.
    int64_t Whole(const char* key, int64_t fallback, int64_t min, int64_t max)
    {
        const nlohmann::json* value = Find(key, false);
        if (!value) return fallback;
        auto read = engine::JsonUtil::ReadInt(*value, min, max);
        if (!read) {
            Fail(fmt::format("\"{}\": {}", key, read.error()));
            return fallback;
        }
        return *read;
    }
    // Takes the value itself rather than looking it up; the key serves only to name it in the
    // error. A failed read yields (0, 0).
    glm::vec2 Vec2(const nlohmann::json& value, const char* key)
    {
        auto read = engine::JsonUtil::ReadVec2(value);
        if (!read) Fail(fmt::format("\"{}\": {}", key, read.error()));
        return read.value_or(glm::vec2(0.0f));
    }
    glm::vec2 Vec2(const char* key)
    {
        const nlohmann::json* value = Find(key, true);
        return value ? Vec2(*value, key) : glm::vec2(0.0f);
    }
    // Returns a reference into the document, or to an empty array when the key is absent or wrong,
    // so callers can loop over the result without a test. The failure then shows only in Ok(). An
    // array over the limit also comes back empty, so none of its entries are processed.
    const nlohmann::json& Array(const char* key, bool required, size_t most)
    {
        // Static because a reference to it is returned and must stay valid after the call.
        static const nlohmann::json kEmpty = nlohmann::json::array();
        const nlohmann::json* value = Find(key, required);
        if (!value) return kEmpty;
        if (!value->is_array()) {
            Fail(fmt::format("\"{}\" must be an array", key));
            return kEmpty;
        }
        if (value->size() > most) {
            Fail(fmt::format("\"{}\" has {} entries; at most {} are allowed", key, value->size(), most));
            return kEmpty;
        }
        return *value;
    }

private:
    // Null means either a failure or an optional key that is absent; only the first sets the
    // error. A value that is not an object fails even for optional keys. The pointer leads into
    // the document and is valid as long as that is.
    const nlohmann::json* Find(const char* key, bool required)
    {
        if (!object.is_object()) {
            Fail("must be an object");
            return nullptr;
        }
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) Fail(fmt::format("\"{}\" is missing", key));
            return nullptr;
        }
        return &*it;
    }

    const nlohmann::json& object;
    std::string where;
    std::string error;
};

// The edge counts as inside: with an extent of 8000, (8000, -8000) passes. A NaN coordinate fails
// both comparisons and so counts as outside.
bool Inside(glm::vec2 xz, float extent) { return std::abs(xz.x) <= extent && std::abs(xz.y) <= extent; }

// Returns at the first broken rule. Positions and sizes are tested before names and links, so a
// map with both kinds of error reports the position first.
tl::expected<void, std::string> Check(const WorldMap& map)
{
    // Everything lies on the ground, which reaches groundHalfExtent each way from the centre.
    const float extent = map.groundHalfExtent;
    auto outside = [extent](std::string what, glm::vec2 xz) {
        return Error(fmt::format(
            "{} at ({}, {}) lies outside the ground, which reaches {} m each way", what, xz.x, xz.y, extent));
    };
    // Shared by the nodes, roads, cities and sections in turn and cleared between them, so names
    // must be unique only within their kind. A city and its gate node have to share a name, which
    // one common set would refuse.
    std::set<std::string, std::less<>> ids;
    for (const WorldMap::Node& node : map.nodes)
        if (!Inside(node.position, extent)) return outside(fmt::format("node \"{}\"", node.id), node.position);
    for (const WorldMap::City& city : map.cities)
        if (!Inside(city.centre, extent)) return outside(fmt::format("city \"{}\"", city.name), city.centre);
    // Summed as double and compared after the loop, because the limit applies to all roads
    // together.
    double roadLength = 0.0;
    for (const WorldMap::Road& road : map.roads) {
        for (size_t i = 0; i < road.points.size(); ++i) {
            const glm::vec3& point = road.points[i];
            if (!Inside({ point.x, point.z }, extent))
                return outside(fmt::format("road \"{}\" point {}", road.id, i), { point.x, point.z });
            if (std::abs(point.y) > WorldMap::kMaxHeight)
                return Error(fmt::format("road \"{}\" point {} is {} m high; at most {} m up or down are allowed",
                    road.id, i, point.y, WorldMap::kMaxHeight));
        }
        // Measured along the curve through the points, not as the sum of straight pieces between
        // them.
        roadLength += RoadCurve(road.points).Length();
    }
    if (roadLength > WorldMap::kMaxRoadLength)
        return Error(fmt::format("the roads are {:.0f} m long together; at most {:.0f} m are allowed", roadLength,
            WorldMap::kMaxRoadLength));
    for (const WorldMap::Hill& hill : map.hills)
        if (!Inside(hill.centre, extent)) return outside("a hill", hill.centre);
    for (const WorldMap::Section& section : map.sections)
        if (!Inside(section.min, extent) || !Inside(section.max, extent))
            return outside(
                fmt::format("section \"{}\"", section.name), Inside(section.min, extent) ? section.max : section.min);

    for (const WorldMap::Node& node : map.nodes) {
        if (node.id.empty()) return Error("a node has an empty id");
        // The second member of insert's result is false when the id was already in the set, which
        // detects duplicates in the same step that records the id.
        if (!ids.insert(node.id).second) return Error(fmt::format("duplicate node id \"{}\"", node.id));
        // Route segments are named after nodes and roads: '-' would stop them counting, and
        // "enter" would make the route drive them backwards.
        if (node.id.find('-') != std::string::npos) return Error(fmt::format("node id \"{}\" contains '-'", node.id));
        if (ContainsNoCase(node.id, "enter")) return Error(fmt::format("node id \"{}\" contains \"enter\"", node.id));
    }
    ids.clear();
    for (const WorldMap::Road& road : map.roads) {
        if (road.id.empty()) return Error("a road has an empty id");
        if (!ids.insert(road.id).second) return Error(fmt::format("duplicate road id \"{}\"", road.id));
        if (road.id.find('-') != std::string::npos) return Error(fmt::format("road id \"{}\" contains '-'", road.id));
        if (ContainsNoCase(road.id, "enter")) return Error(fmt::format("road id \"{}\" contains \"enter\"", road.id));
        // Ends are resolved by id against the nodes, whose ids are known to be unique by now, so
        // each name leads to one node.
        const WorldMap::Node* from = map.FindNode(road.from);
        if (!from) return Error(fmt::format("road \"{}\" starts at unknown node \"{}\"", road.id, road.from));
        const WorldMap::Node* to = map.FindNode(road.to);
        if (!to) return Error(fmt::format("road \"{}\" ends at unknown node \"{}\"", road.id, road.to));
        if (road.from == road.to)
            return Error(fmt::format("road \"{}\" starts and ends at node \"{}\"", road.id, road.from));
        if (road.points.size() < 2)
            return Error(fmt::format("road \"{}\" has {} points; it needs at least 2", road.id, road.points.size()));
        // Nodes have no height, so the ends are compared in x and z only and a road may meet its
        // node at any height. For a node at (100, 200), a first point at x 100.6, z 200.6 is 0.85
        // m off and passes; x 101, z 201 is 1.41 m off and fails.
        glm::vec2 first(road.points.front().x, road.points.front().z);
        glm::vec2 last(road.points.back().x, road.points.back().z);
        if (glm::distance(first, from->position) > kNodeTolerance)
            return Error(fmt::format("road \"{}\" does not start at its node \"{}\" ({:.1f} m away)", road.id,
                road.from, glm::distance(first, from->position)));
        if (glm::distance(last, to->position) > kNodeTolerance)
            return Error(fmt::format("road \"{}\" does not end at its node \"{}\" ({:.1f} m away)", road.id, road.to,
                glm::distance(last, to->position)));
        if (road.lanesEachWay < 1) return Error(fmt::format("road \"{}\" needs at least 1 lane each way", road.id));
        if (!road.tunnels.empty()) {
            double length = RoadCurve(road.points).Length();
            // The condition is written as a negated "all is well", so a NaN bound is refused too.
            // The end may pass the measured length by the node tolerance: on a 500 m road a tunnel
            // may end at 501 m. Tunnels are not compared with each other.
            for (const WorldMap::Road::Tunnel& tunnel : road.tunnels)
                if (!(tunnel.start >= 0.0f && tunnel.start < tunnel.end && tunnel.end <= length + kNodeTolerance))
                    return Error(fmt::format("road \"{}\" has a tunnel from {} m to {} m outside its {:.0f} m", road.id,
                        tunnel.start, tunnel.end, length));
        }
    }
    ids.clear();
    for (const WorldMap::City& city : map.cities) {
        if (!Custom::ParseCity(city.name))
            return Error(fmt::format("\"{}\" is not one of the game's cities", city.name));
        if (!ids.insert(city.name).second) return Error(fmt::format("duplicate city \"{}\"", city.name));
        const WorldMap::Node* gate = map.FindNode(city.name);
        if (!gate) return Error(fmt::format("city \"{}\" has no gate node \"{}\"", city.name, city.name));
        // The main street runs straight from the yard along the heading to the gate.
        float radians = glm::radians(city.heading);
        // Heading 0 gives (0, 1), north, and 90 gives (1, 0), east; the sine comes first because
        // headings run clockwise from +z.
        glm::vec2 forward(std::sin(radians), std::cos(radians));
        glm::vec2 offset = gate->position - city.centre;
        // The dot product is the distance along the heading, the cross product the distance from
        // its line. With heading 90 and the gate 120 m east and 1.5 m north of the yard, ahead is
        // 120 and aside is |120 × 0 − 1.5 × 1| = 1.5, which passes. A gate behind the yard gives a
        // negative ahead and fails.
        float ahead = glm::dot(offset, forward);
        float aside = std::abs(offset.x * forward.y - offset.y * forward.x);
        if (ahead < kMinGateDistance || aside > kGateAside)
            return Error(fmt::format("city \"{}\": its gate node is not straight ahead of the yard along heading {} "
                                     "({:.0f} m ahead, {:.0f} m aside)",
                city.name, city.heading, ahead, aside));
    }
    ids.clear();
    for (const WorldMap::Section& section : map.sections) {
        if (section.name.empty()) return Error("a section has an empty name");
        if (!ids.insert(section.name).second) return Error(fmt::format("duplicate section \"{}\"", section.name));
        // "<name>Load" is its streaming zone, and "Map/Cities/<city>" the city sections.
        if (section.name.find("Load") != std::string::npos || Custom::ParseCity(section.name))
            return Error(fmt::format("section name \"{}\" may not contain \"Load\" or be a city's", section.name));
        // Both sides must have positive length, so swapped corners are refused as well as a
        // rectangle of no width.
        if (!(section.min.x < section.max.x && section.min.y < section.max.y))
            return Error(fmt::format("section \"{}\" has an empty rectangle", section.name));
    }
    for (const WorldMap::Hill& hill : map.hills)
        if (!(hill.radius > 0.0f)) return Error("a hill has no radius");
    // Negated for the same reason as the tunnel test: NaN is not above 0 and is refused.
    if (!(map.kmPerMetre > 0.0f)) return Error("\"kmPerMetre\" must be above 0");
    return {};
}

} // namespace

// Reading and checking are separate passes: Reader settles types and ranges of single values,
// Check the rules between them. Errors are logged here, so a caller need not log them again.
tl::expected<WorldMap, std::string> WorldMap::Parse(const nlohmann::json& document, std::string_view source)
{
    WorldMap map;
    // The empty place name keeps top-level messages short; the source is put in front of whichever
    // error survives.
    Reader top(document, "");
    map.kmPerMetre = top.Number("kmPerMetre", map.kmPerMetre, true);
    map.groundHalfExtent
        = top.Number("groundHalfExtent", map.groundHalfExtent, false, 1.0f, WorldMap::kMaxGroundHalfExtent);

    std::string error;
    // Copies a reader's failure into the shared error if that is still empty, and returns whether
    // everything so far has succeeded, not just this reader. One bad entry therefore stops its own
    // loop and keeps the later loops from running.
    auto keep = [&error](const Reader& reader) {
        if (error.empty() && !reader.Ok()) error = reader.Message();
        return error.empty();
    };
    keep(top);

    // Each of the game's cities once.
    const nlohmann::json& cities = top.Array("cities", true, Custom::kAllCities.size());
    // If the array itself was refused it is empty, so this condition ends on the size and never
    // calls keep. The failure stays in the top reader until a later keep(top) collects it.
    for (size_t i = 0; i < cities.size() && keep(top); ++i) {
        Reader r(cities[i], fmt::format("cities[{}]", i));
        City city;
        city.name = r.Text("name");
        city.centre = r.Vec2("centre");
        city.heading = r.Number("heading", 0.0f, true);
        city.style = r.Text("style");
        // The range given to Whole makes the narrowing cast lossless; a seed left out becomes 1.
        city.seed = static_cast<uint32_t>(r.Whole("seed", 1, 0, UINT32_MAX));
        if (keep(r)) map.cities.push_back(std::move(city));
    }
    const nlohmann::json& nodes = top.Array("nodes", true, WorldMap::kMaxNodes);
    for (size_t i = 0; i < nodes.size() && keep(top); ++i) {
        Reader r(nodes[i], fmt::format("nodes[{}]", i));
        Node node;
        node.id = r.Text("id");
        node.position = r.Vec2("position");
        if (keep(r)) map.nodes.push_back(std::move(node));
    }
    const nlohmann::json& roads = top.Array("roads", true, WorldMap::kMaxRoads);
    for (size_t i = 0; i < roads.size() && keep(top); ++i) {
        Reader r(roads[i], fmt::format("roads[{}]", i));
        Road road;
        road.id = r.Text("id");
        road.from = r.Text("from");
        road.to = r.Text("to");
        // A road that names no lane count gets one lane each way. The limits fit easily in 32
        // bits, so the cast keeps the value.
        road.lanesEachWay = static_cast<int32_t>(r.Whole("lanesEachWay", 1, 1, WorldMap::kMaxLanesEachWay));
        road.speedLimit = r.Number("speedLimit", road.speedLimit, false, 1.0f, 300.0f);
        const nlohmann::json& points = r.Array("points", true, WorldMap::kMaxRoadPoints);
        // The size is already limited by Array, so the document cannot force a huge allocation
        // here.
        road.points.reserve(points.size());
        for (const nlohmann::json& point : points) {
            auto read = engine::JsonUtil::ReadVec3(point);
            if (!read) {
                r.Fail(fmt::format("\"points\": {}", read.error()));
                // One bad point condemns the road, and keep(r) below drops it, so reading the rest
                // would serve nothing.
                break;
            }
            road.points.push_back(*read);
        }
        const nlohmann::json& tunnels = r.Array("tunnels", false, WorldMap::kMaxTunnels);
        for (const nlohmann::json& entry : tunnels) {
            // This reader has no place name because the road's reader adds it. A third road whose
            // tunnel lacks its start reports: roads[2]: tunnel: "start" is missing.
            Reader t(entry, "");
            Road::Tunnel tunnel;
            tunnel.start = t.Number("start", 0.0f, true);
            tunnel.end = t.Number("end", 0.0f, true);
            if (!t.Ok()) r.Fail(fmt::format("tunnel: {}", t.Message()));
            // A tunnel that failed to read is added too, but does no harm: the failure was passed
            // to the road's reader, so the road never reaches the map.
            road.tunnels.push_back(tunnel);
        }
        if (keep(r)) map.roads.push_back(std::move(road));
    }
    const nlohmann::json& hills = top.Array("hills", false, WorldMap::kMaxHills);
    for (size_t i = 0; i < hills.size() && keep(top); ++i) {
        Reader r(hills[i], fmt::format("hills[{}]", i));
        Hill hill;
        hill.centre = r.Vec2("centre");
        // The lower limit is left open so that a zero or negative radius reads successfully and is
        // refused by Check with its own message.
        hill.radius = r.Number(
            "radius", hill.radius, true, std::numeric_limits<float>::lowest(), 2.0f * WorldMap::kMaxGroundHalfExtent);
        hill.height = r.Number("height", hill.height, true, -WorldMap::kMaxHeight, WorldMap::kMaxHeight);
        if (keep(r)) map.hills.push_back(hill);
    }
    const nlohmann::json& sections = top.Array("sections", false, WorldMap::kMaxSections);
    for (size_t i = 0; i < sections.size() && keep(top); ++i) {
        Reader r(sections[i], fmt::format("sections[{}]", i));
        Section section;
        section.name = r.Text("name");
        section.min = r.Vec2("min");
        section.max = r.Vec2("max");
        if (keep(r)) map.sections.push_back(std::move(section));
    }
    // Collects a failure of the last array, which no later loop condition would pick up.
    keep(top);

    // Check relies on every entry having been read, so it runs only when no reader failed;
    // otherwise it might blame a road for a node that was dropped.
    if (error.empty()) {
        auto checked = Check(map);
        if (!checked) error = checked.error();
    }
    if (!error.empty()) {
        std::string line = fmt::format("{}: {}", source, error);
        engine::Log::Error("world: {}", line);
        return Error(std::move(line));
    }
    return map;
}

tl::expected<WorldMap, std::string> WorldMap::Load(std::string_view assetPath)
{
    // The path comes from scene data: it stays inside the assets.
    std::filesystem::path relative(assetPath);
    // The control character test also keeps unprintable text out of later messages, where the path
    // names the source.
    bool inside = !assetPath.empty() && relative.is_relative() && !engine::JsonUtil::HasControlCharacter(assetPath);
    // Compares whole path components, so "world/../x.json" is refused while a name such as
    // "a..b.json" is allowed.
    for (const std::filesystem::path& part : relative)
        inside = inside && part != "..";
    if (!inside) {
        std::string line = fmt::format("'{}' is not a path inside the assets", engine::JsonUtil::Printable(assetPath));
        engine::Log::Error("world: {}", line);
        return Error(std::move(line));
    }
    auto document = engine::JsonUtil::LoadFile(engine::Paths::Asset(assetPath));
    if (!document) {
        engine::Log::Error("world: {}", document.error());
        return Error(document.error());
    }
    // Parse logs its own failures, so its result is passed on unlogged. The path as given, not the
    // resolved one, names the file in errors.
    return Parse(*document, assetPath);
}

const WorldMap* WorldMap::Main()
{
    // Read once; a broken map stays null rather than being read (and logged) again every call.
    static const std::optional<WorldMap> kMain = []() -> std::optional<WorldMap> {
        auto map = Load();
        if (!map) return std::nullopt;
        return std::move(*map);
    }();
    // The pointer leads into the static map, so callers share one object and must not delete it.
    return kMain ? &*kMain : nullptr;
}

// A linear search that compares names exactly, case included. As with the two searches below, the
// pointer leads into the map's own vector: it becomes invalid when that vector grows or the map
// goes away.
const WorldMap::City* WorldMap::FindCity(std::string_view name) const
{
    auto it = std::find_if(cities.begin(), cities.end(), [name](const City& c) { return c.name == name; });
    return it == cities.end() ? nullptr : &*it;
}

const WorldMap::Node* WorldMap::FindNode(std::string_view id) const
{
    auto it = std::find_if(nodes.begin(), nodes.end(), [id](const Node& n) { return n.id == id; });
    return it == nodes.end() ? nullptr : &*it;
}

const WorldMap::Road* WorldMap::FindRoad(std::string_view id) const
{
    auto it = std::find_if(roads.begin(), roads.end(), [id](const Road& r) { return r.id == id; });
    return it == roads.end() ? nullptr : &*it;
}

// Halfway down a hill of radius 300 and height 60, at 150 m, d is 0.5 and s is 0.75, so the ground
// is 60 × 0.5625 = 33.75 m high. The division relies on the radius being above 0, which Check
// ensures for parsed maps.
float WorldMap::GroundHeight(glm::vec2 xz) const
{
    // Each hill is a smooth bump, flat at its top and meeting the plain without a kink:
    // height × (1 − (d/r)²)². Where hills overlap the higher one wins.
    float ground = 0.0f;
    for (const Hill& hill : hills) {
        float d = glm::distance(xz, hill.centre) / hill.radius;
        // Needed for more than speed: beyond the foot s turns negative and its square grows again.
        // At twice the radius s is −3, and the hill would stand at nine times its height.
        if (d >= 1.0f) continue;
        float s = 1.0f - d * d;
        ground = std::max(ground, hill.height * s * s);
    }
    return ground;
}

} // namespace game
