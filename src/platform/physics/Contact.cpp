/*
 * Names the object on the other side; without a `body`, `collider` must be set.
 */
#include "platform/physics/Contact.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

GameObject& Contact::gameObject() const { return body ? body->gameObject() : collider->gameObject(); }

} // namespace engine
