/*
 * Describes an ObjRef<T> field in type-erased form: the address of its id slot, a kind chosen at
 * compile time from T, and captureless lambdas that check what it points at.
 */
#pragma once

// The part of Reflector that needs the complete GameObject and Component types.

#include "platform/scene/GameObject.h"

namespace engine {

template <class T> RefField Reflector::MakeRefField(ObjRef<T>& ref)
{
    if constexpr (std::is_same_v<T, GameObject>) {
        return { &ref.IdSlot(), RefField::Kind::GameObject, nullptr,
            [](Object* object) { return dynamic_cast<GameObject*>(object) != nullptr; } };
    } else if constexpr (std::is_same_v<T, Transform>) {
        return { &ref.IdSlot(), RefField::Kind::Transform, nullptr,
            [](Object* object) { return dynamic_cast<Transform*>(object) != nullptr; } };
    } else {
        static_assert(std::is_base_of_v<Component, T>, "ObjRef fields point at game objects, transforms or components");
        // Only a component reference supplies a getter, which finds the T on a given game object;
        // the other kinds pass null there.
        return { &ref.IdSlot(), RefField::Kind::Component,
            [](GameObject& object) -> Object* { return object.template Get<T>(); },
            [](Object* object) { return dynamic_cast<T*>(object) != nullptr; } };
    }
}

} // namespace engine
