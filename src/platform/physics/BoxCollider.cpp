/*
 * Registers the box component, reflects its size after the base fields and describes its geometry
 * with the size unscaled.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(BoxCollider)

void BoxCollider::Reflect(Reflector& r)
{
    Collider::Reflect(r);
    r.Field("size", size);
}

ShapeDesc BoxCollider::Shape() const
{
    ShapeDesc shape;
    shape.kind = ShapeDesc::Kind::Box;
    shape.size = size;
    return shape;
}

} // namespace engine
