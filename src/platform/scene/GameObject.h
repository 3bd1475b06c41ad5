#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/scene/Transform.h"

namespace engine {

class Scene;

/// A named object of a scene: tag, layer, active flag, a Transform and components.
/// Created through Scene::CreateObject, Scene::Clone or a scene document; destroyed through
/// Scene::Destroy (at the end of the frame).
class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& Name() const { return name; }
    void SetName(std::string newName) { name = std::move(newName); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string newTag) { tag = std::move(newTag); }
    bool CompareTag(std::string_view other) const { return tag == other; }
    int Layer() const { return layer; }
    void SetLayer(int newLayer);
    /// Sets the layer of this object and every descendant.
    void SetLayerRecursively(int newLayer);

    bool activeSelf() const { return selfActive; }
    bool activeInHierarchy() const { return hierarchyActive; }
    /// Activation and deactivation reach the components of this object and of its descendants
    /// at once (OnCreate / OnActivate, or OnDeactivate).
    void SetActive(bool active);

    Transform& transform() { return ownTransform; }
    const Transform& transform() const { return ownTransform; }
    Scene* GetScene() const { return scene; }
    /// Slash-separated path from the scene root ("UI/DashBoard/Fuel").
    std::string Path() const;
    /// The descendant at a relative path, or null (see Transform::Find).
    GameObject* Find(std::string_view path) const;
    GameObject* Parent() const;
    GameObject* Child(size_t index) const;
    size_t ChildCount() const { return ownTransform.childCount(); }

    /// The first component of type T (or derived from it) on this object, or null.
    template <class T> T* Get() const;
    template <class T> std::vector<T*> GetAll() const;
    /// The first T on this object or a descendant; inactive descendants only when asked.
    template <class T> T* GetInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetAllInChildren(bool includeInactive = false) const;
    /// The first T on this object or an ancestor.
    template <class T> T* GetInParents() const;

    /// Adds a component. On an active object its OnCreate and OnActivate run at once.
    template <class T> T* Add();
    Component* Add(const ComponentType& type);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    bool IsDestroying() const { return destroying; }

private:
    friend class Scene;
    friend class SceneBuilder;
    GameObject(Scene& scene, std::string name);
    Component* Attach(std::unique_ptr<Component> component);

    Scene* scene;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool selfActive = true;
    bool hierarchyActive = false;
    bool destroying = false;
    size_t sceneSlot = 0;
    Transform ownTransform;
    std::vector<std::unique_ptr<Component>> components;
};

template <class T> T* GameObject::Get() const
{
    // A final class is known by its type tag alone; lookups on hot paths (the body a collider
    // moves with, for every trigger report) stay clear of dynamic_cast.
    if constexpr (std::is_final_v<T>) {
        const ComponentType& type = ComponentType::Of<T>();
        for (const auto& component : components)
            if (!component->IsDestroying() && component->IsA(type)) return static_cast<T*>(component.get());
        return nullptr;
    } else {
        for (const auto& component : components)
            if (!component->IsDestroying())
                if (auto* found = dynamic_cast<T*>(component.get())) return found;
        return nullptr;
    }
}

template <class T> std::vector<T*> GameObject::GetAll() const
{
    std::vector<T*> found;
    for (const auto& component : components)
        if (!component->IsDestroying())
            if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
    return found;
}

template <class T> T* GameObject::GetInChildren(bool includeInactive) const
{
    if (!includeInactive && !hierarchyActive) return nullptr;
    if (T* own = Get<T>()) return own;
    for (Transform* child : ownTransform.Children())
        if (T* found = child->gameObject().GetInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetAllInChildren(bool includeInactive) const
{
    std::vector<T*> found;
    if (!includeInactive && !hierarchyActive) return found;
    for (T* own : GetAll<T>())
        found.push_back(own);
    for (Transform* child : ownTransform.Children())
        for (T* inner : child->gameObject().GetAllInChildren<T>(includeInactive))
            found.push_back(inner);
    return found;
}

template <class T> T* GameObject::GetInParents() const
{
    for (const GameObject* object = this; object; object = object->Parent())
        if (T* found = object->Get<T>()) return found;
    return nullptr;
}

template <class T> T* GameObject::Add() { return static_cast<T*>(Add(ComponentType::Of<T>())); }

template <class T> T* Component::Get() const { return owner->Get<T>(); }

} // namespace engine
