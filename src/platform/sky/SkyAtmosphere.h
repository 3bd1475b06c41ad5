#pragma once

#include "platform/scene/Reflector.h"

namespace engine {

/// The air between the camera and the sky.
struct SkyAtmosphere {
    /// Multiplier of the sky's colours: the colour settings are what shows at 1.5, and the sky
    /// is that much brighter or darker in proportion (rain lowers it, a lightning flash raises it).
    float brightness = 1.5f;
    float fogginess = 0.0f; ///< haze, 0 clear to 1 grey: greys the fog and dims the ambient light

    void Reflect(Reflector& r)
    {
        r.Field("brightness", brightness);
        r.Field("fogginess", fogginess);
    }
};

} // namespace engine
