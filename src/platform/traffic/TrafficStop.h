#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/scene/ObjRef.h"
#include "platform/scene/Reflector.h"

namespace engine {

class TrafficLane;

/// A stop line of a traffic light: where `lane` meets it (the point of the lane nearest to
/// `position`), which signal group governs it, and how far past the line the junction reaches.
struct TrafficStop {
    ObjRef<TrafficLane> lane;
    glm::vec3 position { 0.0f }; ///< world position on or near the lane
    int32_t group = 0;
    float junctionLength = 12.0f; ///< metres from the line to the far side of the junction

    void Reflect(Reflector& r)
    {
        r.Field("lane", lane);
        r.Field("position", position);
        r.Field("group", group);
        r.Field("junctionLength", junctionLength);
    }
};

} // namespace engine
