#pragma once

#include "platform/physics/Collider.h"

namespace engine {

/// A ball around `center`; the largest axis of the object's scale scales the radius.
class SphereCollider : public Collider {
public:
    float radius = 0.5f; ///< metres

    void Reflect(Reflector& r) override;
    ShapeDesc Shape() const override;
};

} // namespace engine
