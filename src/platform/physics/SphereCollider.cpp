/*
 * Reflects the radius after the base collider's fields and hands it out unscaled, leaving the
 * scale to the ShapeDesc's users.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(SphereCollider)

void SphereCollider::Reflect(Reflector& r)
{
    Collider::Reflect(r);
    r.Field("radius", radius);
}

ShapeDesc SphereCollider::Shape() const
{
    ShapeDesc shape;
    shape.kind = ShapeDesc::Kind::Sphere;
    shape.radius = radius;
    return shape;
}

} // namespace engine
