/*
 * Changes a scene object's state and walks its hierarchy. Parent and child links live in the
 * Transform, so paths, lookups and recursion step from Transform to Transform and map each one
 * back to its object. Running component callbacks is left to the Scene, which is called when the
 * active flag changes or a component joins an active object.
 */
#include "platform/scene/GameObject.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene(&scene)
    , name(std::move(name))
    , ownTransform(*this)
{
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int newLayer) { layer = newLayer; }

void GameObject::SetLayerRecursively(int newLayer)
{
    layer = newLayer;
    for (Transform* child : ownTransform.Children())
        child->gameObject().SetLayerRecursively(newLayer);
}

void GameObject::SetActive(bool active)
{
    if (selfActive == active) return;
    selfActive = active;
    scene->ApplyActivation(*this);
}

std::string GameObject::Path() const
{
    std::string path = name;
    // Built from the leaf up by prepending: "Fuel", "DashBoard/Fuel", "UI/DashBoard/Fuel".
    for (const Transform* t = ownTransform.parent(); t; t = t->parent())
        path = t->gameObject().Name() + "/" + path;
    return path;
}

GameObject* GameObject::Find(std::string_view path) const
{
    Transform* found = ownTransform.Find(path);
    return found ? &found->gameObject() : nullptr;
}

GameObject* GameObject::Parent() const
{
    Transform* parent = ownTransform.parent();
    return parent ? &parent->gameObject() : nullptr;
}

GameObject* GameObject::Child(size_t index) const
{
    Transform* child = ownTransform.GetChild(index);
    return child ? &child->gameObject() : nullptr;
}

Component* GameObject::Add(const ComponentType& type)
{
    std::unique_ptr<Component> component = type.Create();
    if (!component) {
        Log::Error("scene: component '{}' cannot be created on '{}'", type.Name(), Path());
        return nullptr;
    }
    return Attach(std::move(component));
}

// The owner and the list entry are set before activation, because OnCreate may already look up
// sibling components through the owner. On an inactive object the component is only stored.
Component* GameObject::Attach(std::unique_ptr<Component> component)
{
    component->owner = this;
    Component* added = component.get();
    components.push_back(std::move(component));
    if (hierarchyActive) scene->ActivateComponent(*added);
    return added;
}

} // namespace engine
