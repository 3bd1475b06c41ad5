#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// A set of layers (bit i = layer i), as a camera's culling mask. In scene documents either a
/// number (-1: every layer) or a list of layer names: ["Default", "Road"].
struct CullingMask {
    uint32_t bits = 0xFFFFFFFFu;

    CullingMask() = default;
    CullingMask(uint32_t bits)
        : bits(bits)
    {
    }
    operator uint32_t() const { return bits; }
    bool Has(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }

    void ToJson(nlohmann::json& out) const;
    bool FromJson(const nlohmann::json& in);
};

} // namespace engine
