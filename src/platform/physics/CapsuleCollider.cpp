/*
 * Reflects the capsule's fields and hands them over unchanged as its shape.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::Reflect(Reflector& r)
{
    Collider::Reflect(r);
    r.Field("radius", radius);
    r.Field("height", height);
    r.Field("direction", direction);
}

ShapeDesc CapsuleCollider::Shape() const
{
    ShapeDesc shape;
    shape.kind = ShapeDesc::Kind::Capsule;
    shape.radius = radius;
    // End-to-end height: 2 with radius 0.5 leaves 1 between the cap centres.
    shape.height = height;
    shape.axis = direction;
    return shape;
}

} // namespace engine
