#pragma once

#include "platform/scene/Reflector.h"

namespace engine {

/// The cloud layer.
struct SkyClouds {
    float coverage = 0.3f; ///< share of the sky covered, 0..1
    /// Share of the sun's or moon's light that gets through where clouds cover, 0..1; the light
    /// source is dimmed by coverage × (1 - attenuation).
    float attenuation = 0.6f;
    float sharpness = 0.0f; ///< 0 soft, wispy edges to 1 dense, sharp-edged clouds (drawing)
    float brightness = 1.0f; ///< multiplier of the clouds' colour (drawing)

    void Reflect(Reflector& r)
    {
        r.Field("coverage", coverage);
        r.Field("attenuation", attenuation);
        r.Field("sharpness", sharpness);
        r.Field("brightness", brightness);
    }
};

} // namespace engine
