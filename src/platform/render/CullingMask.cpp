#include "platform/render/CullingMask.h"

#include <nlohmann/json.hpp>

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
            const std::string& name = Layers::LayerToName(layer);
            if (name.empty())
                out.push_back(layer);
            else
                out.push_back(name);
        }
}

bool CullingMask::FromJson(const nlohmann::json& in)
{
    if (in.is_number_integer()) {
        bits = static_cast<uint32_t>(in.get<int64_t>());
        return true;
    }
    if (!in.is_array()) return false;
    uint32_t mask = 0;
    for (const auto& entry : in) {
        int layer = entry.is_string() ? Layers::NameToLayer(entry.get<std::string>())
                                      : (entry.is_number_integer() ? entry.get<int>() : -1);
        if (layer < 0 || layer >= 32) return false;
        mask |= 1u << layer;
    }
    bits = mask;
    return true;
}

} // namespace engine
