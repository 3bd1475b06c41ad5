#pragma once

#include "platform/scene/ComponentType.h"
#include "platform/scene/GameObject.h"

namespace engine {

/// The component of exactly type T on an object, or null. Compares component types by
/// identity instead of casting, for the layout and drawing passes that ask it of every element.
template <class T> T* ExactComponent(const GameObject& object)
{
    const ComponentType& wanted = ComponentType::Of<T>();
    for (const auto& component : object.Components())
        if (&component->Type() == &wanted && !component->IsDestroying()) return static_cast<T*>(component.get());
    return nullptr;
}

} // namespace engine
