/*
 * Converts a layer mask to and from JSON. A full mask is written as -1 and others as a list of
 * layers; reading takes either a number of raw bits or such a list.
 */
#include "platform/render/CullingMask.h"

#include <nlohmann/json.hpp>

#include "platform/core/JsonUtil.h"
#include "platform/scene/Layers.h"

namespace engine {

void CullingMask::ToJson(nlohmann::json& out) const
{
    if (bits == 0xFFFFFFFFu) {
        out = -1;
        return;
    }
    out = nlohmann::json::array();
    for (int layer = 0; layer < 32; ++layer)
        if (Has(layer)) {
            // Unnamed layers are written by number so that their bits survive. An empty mask gives
            // an empty list.
            const std::string& name = Layers::LayerToName(layer);
            if (name.empty())
                out.push_back(layer);
            else
                out.push_back(name);
        }
}

// The two forms differ: 5 is the bits for layers 0 and 2, while [5] is layer 5, bits 32. On
// failure the old mask stays.
bool CullingMask::FromJson(const nlohmann::json& in)
{
    if (in.is_number()) {
        // -1 is every layer; other numbers are the bits themselves.
        auto read = JsonUtil::ReadInt(in, -1, UINT32_MAX);
        if (!read) return false;
        bits = *read < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(*read);
        return true;
    }
    if (!in.is_array()) return false;
    // Collected apart from `bits`, so a bad entry midway changes nothing. Duplicates merge: [0, 2,
    // 2] gives 5.
    uint32_t mask = 0;
    for (const auto& entry : in) {
        // Stays -1 for an entry of the wrong type or range, which the check below rejects.
        int layer = -1;
        if (entry.is_string())
            layer = Layers::NameToLayer(entry.get<std::string>());
        else if (auto number = JsonUtil::ReadInt(entry, 0, 31))
            layer = static_cast<int>(*number);
        if (layer < 0 || layer >= 32) return false;
        mask |= 1u << layer;
    }
    bits = mask;
    return true;
}

} // namespace engine
