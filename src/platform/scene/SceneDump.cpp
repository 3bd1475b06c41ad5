/*
 * Turns scenes into JSON by walking their objects and letting the components write their own
 * fields through a JsonFieldWriter. Dump handles one scene, DumpLive wraps the results for the
 * live scenes with the frame number and the clocks, and WriteFile saves that as indented text. The
 * JSON is a copy, detached from the scenes once it is returned.
 */
#include "platform/scene/SceneDump.h"

#include <fstream>

#include "platform/scene/JsonFieldWriter.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace engine {

namespace {
nlohmann::json Vec3(const glm::vec3& v) { return nlohmann::json::array({ v.x, v.y, v.z }); }
} // namespace

nlohmann::json SceneDump::Dump(const Scene& scene, bool meshData)
{
    nlohmann::json objects = nlohmann::json::array();
    scene.ForEachObject([&](GameObject& object) {
        nlohmann::json entry;
        entry["path"] = object.Path();
        entry["activeSelf"] = object.activeSelf();
        entry["activeInHierarchy"] = object.activeInHierarchy();
        entry["tag"] = object.Tag();
        // A layer without a name is written as its number, so "layer" can hold a string or an
        // integer.
        const std::string& layerName = Layers::LayerToName(object.Layer());
        entry["layer"] = layerName.empty() ? nlohmann::json(object.Layer()) : nlohmann::json(layerName);
        entry["localPosition"] = Vec3(object.transform().localPosition());
        entry["position"] = Vec3(object.transform().position());
        entry["localEulerAngles"] = Vec3(object.transform().localEulerAngles());
        nlohmann::json components = nlohmann::json::array();
        for (const auto& component : object.Components()) {
            nlohmann::json fields = nlohmann::json::object();
            JsonFieldWriter writer(fields, JsonFieldWriter::RefStyle::Path, meshData);
            component->Reflect(writer);
            // nlohmann::json reads a braced list of pairs that start with strings as an object, so
            // this appends one object with three keys.
            components.push_back({ { "type", component->Type().Name() }, { "enabled", component->enabled() },
                { "fields", std::move(fields) } });
        }
        entry["components"] = std::move(components);
        objects.push_back(std::move(entry));
    });
    return { { "name", scene.Name() }, { "objects", std::move(objects) } };
}

nlohmann::json SceneDump::DumpLive(bool meshData)
{
    nlohmann::json scenes = nlohmann::json::array();
    for (Scene* scene : SceneManager::LiveScenes())
        scenes.push_back(Dump(*scene, meshData));
    return { { "frame", Time::Frame() }, { "time", Time::Now() }, { "realTime", Time::RealNow() },
        { "scenes", std::move(scenes) } };
}

tl::expected<void, std::string> SceneDump::WriteFile(const std::filesystem::path& file, bool meshData)
{
    // Opened before the dump is made, so a path that cannot be opened costs no walk over the
    // scenes. An existing file is emptied here.
    std::ofstream out(file, std::ios::trunc);
    if (!out) return tl::make_unexpected(file.string() + " cannot be written");
    out << DumpLive(meshData).dump(2) << '\n';
    if (!out) return tl::make_unexpected(file.string() + ": writing failed");
    return {};
}

} // namespace engine
