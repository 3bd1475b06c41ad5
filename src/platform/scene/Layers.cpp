/*
 * Keeps the table of layer names in the current context, so a change made under one context does
 * not show in another. Lookups, edits, loading and resetting all go through Names(). An empty
 * string marks a layer without a name.
 */
#include "platform/scene/Layers.h"

#include <array>
#include <charconv>
#include <system_error>

#include "platform/context/Context.h"
#include "platform/core/JsonUtil.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

std::array<std::string, Layers::kCount> BuiltIn()
{
    std::array<std::string, Layers::kCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

struct LayerNames {
    std::array<std::string, Layers::kCount> names = BuiltIn();
};

std::array<std::string, Layers::kCount>& Names() { return Context::Current().Get<LayerNames>().names; }

} // namespace

int Layers::NameToLayer(std::string_view name)
{
    // Unnamed layers hold an empty string, so without this check an empty name would match layer 3
    // in the built-in table.
    if (name.empty()) return -1;
    const auto& names = Names();
    // When two layers share a name, the lowest number wins.
    for (int i = 0; i < kCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer)
{
    static const std::string none;
    if (layer < 0 || layer >= kCount) return none;
    return Names()[static_cast<size_t>(layer)];
}

uint32_t Layers::Mask(std::initializer_list<std::string_view> names)
{
    uint32_t mask = 0;
    // Unknown names give -1 and must be skipped, since shifting by a negative count is undefined.
    // With the built-in names, "Default" and "UI" give 1 | 32 = 33.
    for (std::string_view name : names)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return mask;
}

void Layers::SetName(int layer, std::string name)
{
    if (layer >= 0 && layer < kCount) Names()[static_cast<size_t>(layer)] = std::move(name);
}

bool Layers::LoadConfig(const std::filesystem::path& file)
{
    auto document = JsonUtil::LoadFile(file);
    if (!document) {
        Log::Error("scene: {}", document.error());
        return false;
    }
    if (!document->is_object()) {
        Log::Error("scene: {}: layers should be an object of layer numbers to names", file.string());
        return false;
    }
    // Entries are applied one at a time over the current names: a bad one is logged and skipped,
    // the others still count, and the result is true either way.
    for (auto it = document->begin(); it != document->end(); ++it) {
        // The whole key is the number: "8" names layer 8, "8b" nothing.
        const std::string& key = it.key();
        int layer = -1;
        auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), layer);
        // For "8b" from_chars succeeds with 8 but stops at the "b", so the end check is what
        // rejects it.
        if (error != std::errc() || end != key.data() + key.size()) layer = -1;
        if (layer < 0 || layer >= kCount || !it.value().is_string()) {
            Log::Error("scene: {}: '{}' is not a layer number from 0 to 31 with a name", file.string(),
                JsonUtil::Printable(key));
            continue;
        }
        SetName(layer, it.value().get<std::string>());
    }
    return true;
}

void Layers::Reset() { Names() = BuiltIn(); }

} // namespace engine
