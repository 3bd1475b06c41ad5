#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Object.h"

namespace engine {

class GameObject;

/// Placement of a game object: local position, rotation and scale relative to its parent, and
/// the ordered list of its children. World values are computed on demand and cached.
/// Space is left-handed: +x right, +y up, +z forward; Euler angles are degrees about z, x, y.
class Transform final : public Object {
public:
    explicit Transform(GameObject& owner)
        : owner(&owner)
    {
    }

    GameObject& gameObject() const { return *owner; }

    const glm::vec3& localPosition() const { return localPos; }
    const glm::quat& localRotation() const { return localRot; }
    const glm::vec3& localScale() const { return localScl; }
    void SetLocalPosition(const glm::vec3& position);
    void SetLocalRotation(const glm::quat& rotation);
    void SetLocalScale(const glm::vec3& scale);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& position);
    void SetRotation(const glm::quat& rotation);
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    const glm::mat4& localToWorld() const;
    glm::mat4 worldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

    /// Moves by `offset`, in the object's own axes unless `world` is set.
    void Translate(const glm::vec3& offset, bool world = false);
    /// Turns by Euler `degrees`, about the object's own axes unless `world` is set.
    void Rotate(const glm::vec3& degrees, bool world = false);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = { 0, 1, 0 });

    Transform* parent() const { return parentTransform; }
    /// Re-parents (null: to the scene root). With `keepWorld` the world placement stays as it is;
    /// otherwise the local values are kept and the object moves with its new parent. Parenting
    /// into another scene moves the subtree to that scene.
    void SetParent(Transform* newParent, bool keepWorld = true);
    Transform* root();
    bool IsChildOf(const Transform& ancestor) const;

    size_t childCount() const { return children.size(); }
    Transform* GetChild(size_t index) const { return index < children.size() ? children[index] : nullptr; }
    const std::vector<Transform*>& Children() const { return children; }
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    /// The descendant at a relative path of child names ("Chassis/Head"); the first child of
    /// each name wins; inactive objects are found. ".." steps up to the parent. Null when absent.
    Transform* Find(std::string_view path) const;
    /// The first direct child called `name`, or null.
    Transform* FindChild(std::string_view name) const;

    /// Goes up each time the world placement may have changed since it was last read (the object,
    /// a parent or the parenting moved): an unchanged count means an unchanged world matrix, so
    /// the physics need not look at the thousands of objects that never move.
    uint32_t ChangeCount() const { return changes; }

private:
    friend class Scene;
    void MarkDirty();
    void Recompute() const;

    GameObject* owner;
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;

    glm::vec3 localPos { 0.0f };
    glm::quat localRot { 1.0f, 0.0f, 0.0f, 0.0f };
    glm::vec3 localScl { 1.0f };

    mutable glm::mat4 world { 1.0f };
    mutable glm::quat worldRot { 1.0f, 0.0f, 0.0f, 0.0f };
    mutable bool dirty = true;
    uint32_t changes = 0;
};

} // namespace engine
