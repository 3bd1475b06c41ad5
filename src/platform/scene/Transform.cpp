/*
 * Keeps each object's local position, rotation and scale, and works out its world matrix and
 * rotation from them only when they are read. World setters convert their value into the parent's
 * space and pass it to the local setters, which store it and mark the subtree dirty. World reads
 * go through localToWorld or rotation, which recompute a dirty transform after bringing its
 * ancestors up to date. Parent changes are handed to the scene, while sibling order is edited here
 * in the parent's or the scene's list.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace engine {

void Transform::MarkDirty()
{
    // Children of a dirty transform are dirty already; stopping there keeps moving a truck of
    // hundreds of parts cheap when it is moved several times in a frame.
    if (dirty) return;
    dirty = true;
    // Counts only the step from clean to dirty: three moves with no world read between them add
    // one. Whoever compares counts must also read a world value, or later moves go uncounted.
    ++changes;
    for (Transform* child : children)
        child->MarkDirty();
}

void Transform::Recompute() const
{
    // Scale applies first, then rotation, then translation: unrotated, scale 2 at x = 5 takes
    // local x = 1 to 7.
    glm::mat4 local
        = glm::translate(glm::mat4(1.0f), localPos) * glm::mat4_cast(localRot) * glm::scale(glm::mat4(1.0f), localScl);
    if (parentTransform) {
        // Reading through the accessor cleans the parent first, so a clean transform has only
        // clean ancestors; the early stop in MarkDirty rests on this.
        world = parentTransform->localToWorld() * local;
        worldRot = glm::normalize(parentTransform->rotation() * localRot);
    } else {
        world = local;
        worldRot = localRot;
    }
    dirty = false;
}

void Transform::SetLocalPosition(const glm::vec3& position)
{
    localPos = position;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& rotation)
{
    localRot = glm::normalize(rotation);
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& scale)
{
    localScl = scale;
    MarkDirty();
}

glm::vec3 Transform::localEulerAngles() const { return Math::EulerAngles(localRot); }

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(Math::Euler(degrees)); }

const glm::mat4& Transform::localToWorld() const
{
    if (dirty) Recompute();
    return world;
}

// Inverted anew on every call; needs a non-zero scale on each axis, here and in the ancestors.
glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorld()[3]); }

glm::quat Transform::rotation() const
{
    if (dirty) Recompute();
    return worldRot;
}

glm::vec3 Transform::eulerAngles() const { return Math::EulerAngles(rotation()); }

glm::vec3 Transform::lossyScale() const
{
    // Column lengths carry no sign, so a scale of -2 reads as 2.
    const glm::mat4& m = localToWorld();
    return { glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])) };
}

void Transform::SetPosition(const glm::vec3& position)
{
    // With a parent at x = 10 and scale 2, world x = 14 is stored as local x = 2.
    SetLocalPosition(parentTransform ? parentTransform->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const glm::quat& rotation)
{
    SetLocalRotation(parentTransform ? glm::inverse(parentTransform->rotation()) * rotation : rotation);
}

void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(Math::Euler(degrees)); }

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation)
{
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const
{
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& worldPoint) const
{
    return glm::vec3(worldToLocal() * glm::vec4(worldPoint, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& worldDirection) const
{
    return glm::inverse(rotation()) * worldDirection;
}

void Transform::Translate(const glm::vec3& offset, bool worldSpace)
{
    SetPosition(position() + (worldSpace ? offset : TransformDirection(offset)));
}

void Transform::Rotate(const glm::vec3& degrees, bool worldSpace)
{
    glm::quat turn = Math::Euler(degrees);
    // The side of the product picks the axes: a turn on the left acts about world axes, on the
    // right about the object's own.
    if (worldSpace)
        SetRotation(turn * rotation());
    else
        SetLocalRotation(localRot * turn);
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees)
{
    glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // A quarter turn about +y through the origin takes (0, 0, 1) to (1, 0, 0). The axis must not
    // be zero.
    SetPosition(point + turn * (position() - point));
    SetRotation(turn * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp)
{
    glm::vec3 direction = target - position();
    if (glm::dot(direction, direction) < 1e-12f) return;
    SetRotation(Math::LookRotation(direction, worldUp));
}

void Transform::SetParent(Transform* newParent, bool keepWorld)
{
    if (newParent == parentTransform) return;
    assert((!newParent || !newParent->IsChildOf(*this)) && "A transform cannot become a child of its own descendant.");
    // IsChildOf counts the transform itself, so self-parenting is refused too. This holds where
    // asserts are compiled out; a cycle would keep the upward walks from ending.
    if (newParent && newParent->IsChildOf(*this)) return;
    owner->GetScene()->Reparent(*owner, newParent ? &newParent->gameObject() : nullptr, keepWorld);
}

Transform* Transform::root()
{
    Transform* top = this;
    while (top->parentTransform)
        top = top->parentTransform;
    return top;
}

bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* t = this; t; t = t->parentTransform)
        if (t == &ancestor) return true;
    return false;
}

size_t Transform::GetSiblingIndex() const
{
    const std::vector<Transform*>& siblings
        = parentTransform ? parentTransform->children : owner->GetScene()->RootTransforms();
    auto found = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<size_t>(found - siblings.begin());
}

void Transform::SetSiblingIndex(size_t index)
{
    std::vector<Transform*>& siblings
        = parentTransform ? parentTransform->children : owner->GetScene()->RootTransforms();
    auto found = std::find(siblings.begin(), siblings.end(), this);
    if (found == siblings.end()) return;
    siblings.erase(found);
    // The index counts places after removal: in A B C, moving A to 1 gives B A C. Larger values
    // mean the end, which SetAsLastSibling uses.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<size_t>(-1)); }

Transform* Transform::FindChild(std::string_view name) const
{
    for (Transform* child : children)
        if (child->owner->Name() == name && !child->owner->IsDestroying()) return child;
    return nullptr;
}

Transform* Transform::Find(std::string_view path) const
{
    const Transform* current = this;
    // There is no backtracking: if only the second of two children "A" holds "B", "A/B" gives
    // null. An empty path gives this transform.
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view {} : path.substr(slash + 1);
        if (segment.empty() || segment == ".") continue;
        if (segment == "..")
            current = current->parentTransform;
        else
            current = current->FindChild(segment);
    }
    return const_cast<Transform*>(current);
}

} // namespace engine
