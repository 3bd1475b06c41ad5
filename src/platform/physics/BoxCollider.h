#pragma once

#include "platform/physics/Collider.h"

namespace engine {

/// A box around `center`, `size` metres along the object's local axes (scaled with it).
class BoxCollider : public Collider {
public:
    glm::vec3 size { 1.0f };

    void Reflect(Reflector& r) override;
    ShapeDesc Shape() const override;
};

} // namespace engine
