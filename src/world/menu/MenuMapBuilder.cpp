#include "world/menu/MenuMapBuilder.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "world/map/CityLayout.h"
#include "world/map/RoadCurve.h"
#include "world/map/RoadGraph.h"
#include "world/map/WorldMap.h"

namespace game {

REGISTER_COMPONENT(MenuMapBuilder)

namespace {

constexpr float kSampleSpacing = 25.0f; ///< metres between ribbon cross-sections

std::shared_ptr<engine::Material> UnlitMaterial(const std::string& name, const glm::vec4& color)
{
    if (auto found = engine::Material::Find(name)) return found;
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color"));
    material->name = name;
    material->SetColor(color);
    engine::Material::Register(material);
    return material;
}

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
    const int samples = std::max(1, static_cast<int>(length / kSampleSpacing));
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
        const glm::vec3 ahead = line[std::min(i + 1, line.size() - 1)] - line[i > 0 ? i - 1 : 0];
        glm::vec2 along(ahead.x, ahead.z);
        along = glm::length(along) > 1e-4f ? glm::normalize(along) : glm::vec2(0.0f, 1.0f);
        const glm::vec3 right(along.y * width * 0.5f, 0.0f, -along.x * width * 0.5f);
        const glm::vec3 centre(line[i].x, height, line[i].z);
        mesh->positions.push_back(centre - right);
        mesh->positions.push_back(centre + right);
        if (i == 0) continue;
        const uint32_t a = static_cast<uint32_t>(2 * (i - 1));
        // Wound so the face points up (+y) in the engine's left-handed space.
        mesh->indices.insert(mesh->indices.end(), { a, a + 2, a + 1, a + 1, a + 2, a + 3 });
    }
    mesh->normals.assign(mesh->positions.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    mesh->Complete();
    mesh->MarkChanged();
    return mesh;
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
}

void MenuMapBuilder::OnCreate()
{
    auto loaded = WorldMap::Load(map);
    if (!loaded) {
        engine::Log::Error("world: {}; the menu map stays empty", loaded.error());
        return;
    }
    Build(gameObject(), *loaded, height, width);
}

int MenuMapBuilder::Build(engine::GameObject& root, const WorldMap& world, float height, float width)
{
    engine::GameObject& navs = Child(root, "Navs");
    engine::GameObject& pins = Child(Child(root, "Canvas"), "Pins");
    const RoadGraph graph(world);
    const auto previewMaterial = UnlitMaterial("Menu/RoutePreview", { 1.0f, 0.78f, 0.1f, 1.0f });
    int previews = 0;

    for (size_t a = 0; a < world.cities.size(); ++a) {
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
            AppendCurve(line, CityLayout::Of(world, from).mainStreet, true);
            for (const RoadGraph::Step& step : route->steps)
                if (const WorldMap::Road* road = world.FindRoad(step.road))
                    AppendCurve(line, road->points, step.forwards);
            AppendCurve(line, CityLayout::Of(world, to).mainStreet, false);

            engine::GameObject* preview = navs.GetScene()->CreateObject(from.name + "_" + to.name, &navs);
            AddRenderer(*preview, Ribbon(line, height, width), previewMaterial);
            preview->SetActive(false);
            ++previews;
        }
    }

    const auto pinMaterial = UnlitMaterial("Menu/Pin", { 0.2f, 0.45f, 0.95f, 1.0f });
    const auto targetMaterial = UnlitMaterial("Menu/PinTarget", { 0.3f, 1.0f, 0.35f, 1.0f });
    for (const WorldMap::City& city : world.cities) {
        engine::GameObject* pin = pins.GetScene()->CreateObject(city.name, &pins);
        pin->transform().SetPosition({ city.centre.x, height + 5.0f, city.centre.y });
        engine::GameObject* image = pins.GetScene()->CreateObject("Image", pin);
        auto* marker = image->Add<engine::MeshRenderer>();
        marker->shape.kind = "cylinder";
        marker->shape.size = { 260.0f, 8.0f, 260.0f };
        marker->castShadows = false;
        marker->SetSharedMaterial(pinMaterial);
        marker->EnsureMesh();
        engine::GameObject* target = pins.GetScene()->CreateObject("To", pin);
        auto* flag = target->Add<engine::MeshRenderer>();
        flag->shape.kind = "cylinder";
        flag->shape.size = { 340.0f, 120.0f, 340.0f };
        flag->castShadows = false;
        flag->SetSharedMaterial(targetMaterial);
        flag->EnsureMesh();
        target->SetActive(false);
    }
    return previews;
}

} // namespace game
