/*
 * Draws a WorldMap as flat, unlit geometry for the menu. The road graph gives a route for each
 * pair of cities, AppendCurve samples its streets and roads into one polyline, and Ribbon turns
 * that into a mesh for AddRenderer, while AddDisc makes the hills and pins. The layers are kept
 * apart by height, with the land lowest and the pins on top. Materials are shared through their
 * registered names, save for the pins' dots. The map layer is assigned once everything exists, and
 * OnCreate hides the root, if asked, only after that.
 */
#include "world/menu/MenuMapBuilder.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "world/map/CityLayout.h"
#include "world/map/RoadCurve.h"
#include "world/map/RoadGraph.h"
#include "world/map/WorldMap.h"

namespace game {

REGISTER_COMPONENT(MenuMapBuilder)

namespace {

// The sample count is rounded down, so the real step is this or longer on any curve of at least 25
// m: 110 m gives 4 steps of 27.5 m.
constexpr float kSampleSpacing = 25.0f; ///< metres between ribbon cross-sections
constexpr float kPinSize = 330.0f; ///< metres across a city's dot: a few pixels at the widest view
constexpr float kTargetSize = 560.0f; ///< the destination's marker, larger than any dot
constexpr const char* kLayer = "MenuMap"; ///< what only the map's camera draws
const glm::vec4 kPinColor { 1.0f, 1.0f, 1.0f, 1.0f };
const glm::vec4 kTargetColor { 1.0f, 0.16f, 0.12f, 1.0f };
const glm::vec4 kTargetCentreColor { 1.0f, 1.0f, 1.0f, 1.0f };

// Looked up by name first, so callers that pass the same name share one material, and the colour
// matters only when none is registered yet.
std::shared_ptr<engine::Material> UnlitMaterial(const std::string& name, const glm::vec4& color)
{
    if (auto found = engine::Material::Find(name)) return found;
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color"));
    material->name = name;
    material->SetColor(color);
    engine::Material::Register(material);
    return material;
}

// Groups that the parent already has are reused, so a scene can supply them itself and only the
// missing ones are made.
engine::GameObject& Child(engine::GameObject& parent, const std::string& name)
{
    if (engine::GameObject* found = parent.Find(name)) return *found;
    return *parent.GetScene()->CreateObject(name, &parent);
}

/// Appends the curve through `points` (driven backwards when asked) to `line`, sampled evenly.
void AppendCurve(std::vector<glm::vec3>& line, const std::vector<glm::vec3>& points, bool forwards)
{
    const RoadCurve curve(points);
    const double length = curve.Length();
    // At least one step, so a curve shorter than the spacing still yields its two ends and the
    // division below is never by zero.
    const int samples = std::max(1, static_cast<int>(length / kSampleSpacing));
    // Both ends are included, so where two pieces meet, the shared point enters the line twice.
    for (int i = 0; i <= samples; ++i) {
        const double along = length * i / samples;
        line.push_back(curve.PositionAt(forwards ? along : length - along));
    }
}

/// A flat band `width` wide along `line` (in the xz plane, at `height`), facing up.
std::shared_ptr<engine::Mesh> Ribbon(const std::vector<glm::vec3>& line, float height, float width)
{
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->positions.reserve(line.size() * 2);
    mesh->indices.reserve(line.size() * 6);
    for (size_t i = 0; i < line.size(); ++i) {
        // Taking the direction from the neighbours on both sides smooths bends and still works
        // where a point is stored twice. At either end of the line the index is held in range,
        // which leaves a one-sided difference.
        const glm::vec3 ahead = line[std::min(i + 1, line.size() - 1)] - line[i > 0 ? i - 1 : 0];
        glm::vec2 along(ahead.x, ahead.z);
        // Points that coincide in plan have no direction, and normalising a zero vector would put
        // NaN into the mesh, so such a section faces +z.
        along = glm::length(along) > 1e-4f ? glm::normalize(along) : glm::vec2(0.0f, 1.0f);
        // A quarter turn of the direction, half the width long: heading +z with width 40, right is
        // (20, 0, 0).
        const glm::vec3 right(along.y * width * 0.5f, 0.0f, -along.x * width * 0.5f);
        const glm::vec3 centre(line[i].x, height, line[i].z);
        mesh->positions.push_back(centre - right);
        mesh->positions.push_back(centre + right);
        if (i == 0) continue;
        // Section i owns vertices 2i (left) and 2i + 1 (right), so section 3 is joined to section
        // 2 by the triangles 4, 6, 5 and 5, 6, 7.
        const uint32_t a = static_cast<uint32_t>(2 * (i - 1));
        // Wound so the face points up (+y) in the engine's left-handed space.
        mesh->indices.insert(mesh->indices.end(), { a, a + 2, a + 1, a + 1, a + 2, a + 3 });
    }
    mesh->normals.assign(mesh->positions.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    mesh->Complete();
    mesh->MarkChanged();
    return mesh;
}

/// A flat disc `size` metres across, on top of the object.
engine::MeshRenderer* AddDisc(engine::GameObject& object, float size, std::shared_ptr<engine::Material> material)
{
    auto* disc = object.Add<engine::MeshRenderer>();
    disc->shape.kind = "cylinder";
    disc->shape.size = { size, 4.0f, size };
    disc->castShadows = false;
    disc->receiveShadows = false;
    disc->SetSharedMaterial(std::move(material));
    disc->EnsureMesh();
    return disc;
}

void AddRenderer(
    engine::GameObject& object, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material)
{
    auto* renderer = object.Add<engine::MeshRenderer>();
    renderer->castShadows = false;
    renderer->SetMesh(std::move(mesh));
    renderer->SetSharedMaterial(std::move(material));
}

} // namespace

void MenuMapBuilder::Reflect(engine::Reflector& r)
{
    r.Field("map", map);
    r.Field("height", height);
    r.Field("width", width);
    r.Field("hideWhenBuilt", hideWhenBuilt);
}

// The fields are read once, here, so changing them later does not move what was built. When the
// map cannot be loaded, the object is neither filled nor hidden.
void MenuMapBuilder::OnCreate()
{
    auto loaded = WorldMap::Load(map);
    if (!loaded) {
        engine::Log::Error("world: {}; the menu map stays empty", loaded.error());
        return;
    }
    Build(gameObject(), *loaded, height, width);
    if (hideWhenBuilt) gameObject().SetActive(false);
}

// With height 60 the stack is land at 0, hills at 1, roads at 54, casings at 58, ribbons at 60 and
// pins at 65. Change one offset only with the others in mind, or a shape meant to lie on top gets
// covered.
int MenuMapBuilder::Build(engine::GameObject& root, const WorldMap& world, float height, float width)
{
    engine::GameObject& navs = Child(root, "Navs");
    engine::GameObject& pins = Child(Child(root, "Canvas"), "Pins");
    const RoadGraph graph(world);
    const auto previewMaterial = UnlitMaterial("Menu/RoutePreview", { 1.0f, 0.82f, 0.1f, 1.0f });
    const auto casingMaterial = UnlitMaterial("Menu/RouteCasing", { 0.1f, 0.07f, 0.02f, 1.0f });
    int previews = 0;

    for (size_t a = 0; a < world.cities.size(); ++a) {
        // Starting after a handles each pair once and never joins a city to itself: 4 cities give
        // at most 6 previews, named in the order of the city list.
        for (size_t b = a + 1; b < world.cities.size(); ++b) {
            const WorldMap::City& from = world.cities[a];
            const WorldMap::City& to = world.cities[b];
            const auto route = graph.ShortestRoute(from.name, to.name);
            if (!route) {
                engine::Log::Warn(
                    "world: no road joins {} and {}; the menu shows no route for them", from.name, to.name);
                continue;
            }
            std::vector<glm::vec3> line;
            // The main street's stored order serves as the way out of the first city and,
            // reversed, as the way into the second.
            AppendCurve(line, CityLayout::Of(world, from).mainStreet, true);
            // A step whose road is not found adds no points, and the ribbon then runs straight
            // across the gap.
            for (const RoadGraph::Step& step : route->steps)
                if (const WorldMap::Road* road = world.FindRoad(step.road))
                    AppendCurve(line, road->points, step.forwards);
            AppendCurve(line, CityLayout::Of(world, to).mainStreet, false);

            engine::GameObject* preview = navs.GetScene()->CreateObject(from.name + "_" + to.name, &navs);
            AddRenderer(*preview, Ribbon(line, height, width), previewMaterial);
            // A dark edge under the ribbon keeps it bright against pale and dark ground alike.
            engine::GameObject* casing = navs.GetScene()->CreateObject("Casing", preview);
            // For a ribbon 40 wide the casing is 64, so 12 shows on each side.
            AddRenderer(*casing, Ribbon(line, height - 2.0f, width * 1.6f), casingMaterial);
            // The casing is a child of the preview, so switching the preview is enough for both.
            preview->SetActive(false);
            ++previews;
        }
    }

    // The land as one flat sheet: the map draws its own few shapes, not the world's terrain,
    // grass and buildings, so it costs next to nothing to render.
    engine::GameObject& land = Child(root, "Land");
    const float reach = world.groundHalfExtent;
    // One segment as wide as it is long makes a square round the origin: a reach of 5000 covers
    // -5000 to 5000 on x and z.
    AddRenderer(land, Ribbon({ { -reach, 0.0f, 0.0f }, { reach, 0.0f, 0.0f } }, 0.0f, 2.0f * reach),
        UnlitMaterial("Menu/Land", { 0.33f, 0.45f, 0.27f, 1.0f }));
    for (const WorldMap::Hill& hill : world.hills) {
        engine::GameObject* rise = land.GetScene()->CreateObject("Hill", &land);
        // Centres are plan positions, so their y is the world's z.
        rise->transform().SetPosition({ hill.centre.x, 1.0f, hill.centre.y });
        AddDisc(*rise, hill.radius * 2.0f, UnlitMaterial("Menu/Hill", { 0.28f, 0.38f, 0.23f, 1.0f }));
    }

    // Every road as a pale line, so the map reads as a road map under the routes.
    engine::GameObject& roads = Child(root, "Roads");
    const auto roadMaterial = UnlitMaterial("Menu/Road", { 0.93f, 0.91f, 0.84f, 1.0f });
    for (const WorldMap::Road& road : world.roads) {
        std::vector<glm::vec3> line;
        AppendCurve(line, road.points, true);
        engine::GameObject* drawn = roads.GetScene()->CreateObject(road.id, &roads);
        AddRenderer(*drawn, Ribbon(line, height - 6.0f, width * 0.45f), roadMaterial);
    }

    const auto pinMaterial = UnlitMaterial("Menu/Pin", kPinColor);
    const auto targetMaterial = UnlitMaterial("Menu/PinTarget", kTargetColor);
    const auto targetCentreMaterial = UnlitMaterial("Menu/PinTargetCentre", kTargetCentreColor);
    for (const WorldMap::City& city : world.cities) {
        engine::GameObject* pin = pins.GetScene()->CreateObject(city.name, &pins);
        pin->transform().SetPosition({ city.centre.x, height + 5.0f, city.centre.y });
        // Each pin has its own material, so the job board can colour the player's city alone.
        engine::GameObject* image = pins.GetScene()->CreateObject("Image", pin);
        engine::MeshRenderer* dot = AddDisc(*image, kPinSize, pinMaterial);
        dot->material(); // made now: the pin's own copy
        engine::GameObject* target = pins.GetScene()->CreateObject("To", pin);
        AddDisc(*target, kTargetSize, targetMaterial);
        engine::GameObject* centre = pins.GetScene()->CreateObject("Centre", target);
        // Both discs are equally thick, so without this lift their tops would coincide and the
        // white centre would not show reliably.
        centre->transform().SetLocalPosition({ 0.0f, 2.0f, 0.0f });
        AddDisc(*centre, kTargetSize * 0.45f, targetCentreMaterial);
        target->SetActive(false);
    }
    // This reaches what is under the root at this moment, so it has to follow the last object
    // created. A negative index means the layer is not defined.
    if (const int layer = engine::Layers::NameToLayer(kLayer); layer >= 0)
        root.SetLayerRecursively(layer);
    else
        engine::Log::Warn("world: no layer '{}'; the menu map's pins and routes draw on the default layer", kLayer);
    // Pairs without a route are not counted.
    return previews;
}

} // namespace game
