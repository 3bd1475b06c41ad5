#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

namespace engine {

class Scene;

/// The debug picture of the live scenes: every object in hierarchy order with its path, active
/// flags, tag, layer, local and world position, and its components with their reflected fields.
class SceneDump {
public:
    /// `meshData`: with the bulk geometry of colliders (left out by default: it is most of a dump).
    static nlohmann::json Dump(const Scene& scene, bool meshData = false);
    /// Every live scene: {"frame": N, "time": s, "scenes": [{"name", "objects": [...]}]}.
    static nlohmann::json DumpLive(bool meshData = false);
    [[nodiscard]] static tl::expected<void, std::string> WriteFile(const std::filesystem::path& file, bool meshData = false);
};

} // namespace engine
