#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/SceneBuilder.h"

namespace testing_support {

/// Builds `text` (a JSON list of scene nodes, or one node) into a live scene and activates it,
/// as a loaded document would be. Returns the top objects.
inline std::vector<engine::GameObject*> BuildDocument(engine::Scene& scene, const std::string& text)
{
    auto document = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
    return engine::SceneBuilder::BuildAll(scene, document, *document, "test.json", nullptr, true);
}

} // namespace testing_support
