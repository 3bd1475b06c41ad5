#pragma once

#include <cstdint>

#include "platform/physics/Collider.h"

namespace engine {

/// A capsule around `center` along one local axis: a segment with round caps.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f; ///< metres
    float height = 2.0f; ///< metres end to end, caps included; never less than two radii
    int32_t direction = 1; ///< the local axis it lies along: 0 x, 1 y, 2 z

    void Reflect(Reflector& r) override;
    ShapeDesc Shape() const override;
};

} // namespace engine
