#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// The 32 named layers objects sit on; cameras cull and physics collides by layer.
class Layers {
public:
    static constexpr int kCount = 32;

    /// The layer called `name`, or -1.
    static int NameToLayer(std::string_view name);
    /// The name of `layer`, or "" for an unnamed or out-of-range layer.
    static const std::string& LayerToName(int layer);
    /// A bit mask of the named layers; unknown names add nothing.
    static uint32_t Mask(std::initializer_list<std::string_view> names);
    static void SetName(int layer, std::string name);
    /// Reads names from a JSON object {"8": "Road", ...}; a malformed file is reported in one
    /// line and the built-in names stay.
    static bool LoadConfig(const std::filesystem::path& file);
    /// Back to the built-in names (Default, TransparentFX, Ignore Raycast, Water, UI).
    static void Reset();
};

} // namespace engine
