#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDump.h"
#include "support/BuildDocument.h"

namespace testing_support {

/// Builds one object `name` carrying one component of `type` with `fields`, as a scene
/// document would, and returns it.
inline engine::GameObject* BuildWithComponent(
    engine::Scene& scene, std::string_view name, std::string_view type, nlohmann::json fields)
{
    fields["type"] = type;
    nlohmann::json node = { { "name", name }, { "components", nlohmann::json::array({ fields }) } };
    auto roots = BuildDocument(scene, node.dump());
    return roots.empty() ? nullptr : roots.front();
}

/// The reflected fields of the first `type` component of the object at `path`, as the scene
/// dump shows them; null when there is no such component.
inline nlohmann::json DumpedFields(const engine::Scene& scene, std::string_view path, std::string_view type)
{
    nlohmann::json dump = engine::SceneDump::Dump(scene);
    for (const nlohmann::json& object : dump["objects"]) {
        if (object["path"] != path) continue;
        for (const nlohmann::json& component : object["components"])
            if (component["type"] == type) return component["fields"];
    }
    return nullptr;
}

} // namespace testing_support
