#pragma once

#include "platform/scene/Reflector.h"

namespace engine {

/// The air between the camera and the sky.
struct SkyAtmosphere {
    /// How bright the sky, its light and the ambient are: the colour settings are what shows at
    /// 1, and they follow its square root, so the game's 0.9 shows a little dimmer, 0.4 (heavy
    /// rain) clearly darker and 2 (a lightning flash) brighter.
    float brightness = 1.5f;
    float fogginess = 0.0f; ///< haze, 0 clear to 1 grey: greys the fog and dims the ambient light

    void Reflect(Reflector& r)
    {
        r.Field("brightness", brightness);
        r.Field("fogginess", fogginess);
    }
};

} // namespace engine
