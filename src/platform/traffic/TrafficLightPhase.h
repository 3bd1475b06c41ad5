#pragma once

#include <cstdint>

#include "platform/scene/Reflector.h"

namespace engine {

/// One phase of a traffic light's cycle: `group` has green, then amber, then every group has
/// red for `allRed` seconds so that the junction empties before the next phase. Other groups
/// have red throughout.
struct TrafficLightPhase {
    int32_t group = 0;
    float green = 20.0f; ///< seconds
    float amber = 4.0f; ///< seconds
    float allRed = 2.0f; ///< seconds

    float Length() const { return green + amber + allRed; }

    void Reflect(Reflector& r)
    {
        r.Field("group", group);
        r.Field("green", green);
        r.Field("amber", amber);
        r.Field("allRed", allRed);
    }
};

} // namespace engine
