/*
 * Passes the game's physics calls on to the PhysicsWorld of the current context and keeps no state
 * itself. The ray, sweep and overlap queries first sync the scene into that world, except inside a
 * substep, where they see it as it stands.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace engine {

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    PhysicsWorld::Instance().Matrix().SetIgnore(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB)
{
    return PhysicsWorld::Instance().Matrix().Ignores(layerA, layerB);
}

void Physics::ResetLayerCollisions() { PhysicsWorld::Instance().Matrix().Reset(); }

glm::vec3 Physics::Gravity() { return PhysicsWorld::Instance().gravity; }

// Only stored here; the next sync notices the difference and hands it to Bullet.
void Physics::SetGravity(glm::vec3 gravity) { PhysicsWorld::Instance().gravity = gravity; }

// The world cuts the reach to 100000 m, so the infinite default becomes a finite ray.
std::optional<RaycastHit> Physics::Raycast(
    const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask, TriggerQuery triggers)
{
    return PhysicsWorld::Instance().Raycast(origin, direction, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> Physics::RaycastPast(const IgnoredBodies& ignored, const glm::vec3& origin,
    const glm::vec3& direction, float maxDistance, uint32_t layerMask, TriggerQuery triggers)
{
    return PhysicsWorld::Instance().Raycast(origin, direction, maxDistance, layerMask, triggers, ignored);
}

std::optional<RaycastHit> Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
    float maxDistance, uint32_t layerMask, TriggerQuery triggers)
{
    return PhysicsWorld::Instance().SphereCast(origin, radius, direction, maxDistance, layerMask, triggers);
}

// A radius of 0 still works, as a tiny ball; a negative one finds nothing.
std::vector<Collider*> Physics::OverlapSphere(
    const glm::vec3& center, float radius, uint32_t layerMask, TriggerQuery triggers)
{
    return PhysicsWorld::Instance().OverlapSphere(center, radius, layerMask, triggers);
}

// Does nothing inside a substep.
void Physics::SyncTransforms() { PhysicsWorld::Instance().SyncTransforms(); }

} // namespace engine
