#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/scene/Object.h"

namespace engine {

/// A handle to a game object, transform or component that reads null once its target is
/// destroyed (at the end of the frame in which Destroy was called). Keep these across frames,
/// never raw pointers.
template <class T> class ObjRef {
public:
    ObjRef() = default;
    ObjRef(std::nullptr_t) { }
    ObjRef(T* target)
        : id(target ? static_cast<const Object*>(target)->Id() : ObjectId {})
    {
    }
    template <class U>
    requires std::is_base_of_v<T, U> ObjRef(const ObjRef<U>& other)
        : id(other.Id())
    {
    }

    T* get() const
    {
        if (!id) return nullptr;
        // The id fixes the slot; a component ref may hold any subtype, so check the cast.
        Object* object = Object::Resolve(id);
        if constexpr (std::is_final_v<T>)
            return static_cast<T*>(object);
        else
            return dynamic_cast<T*>(object);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }
    template <class U> bool operator==(const ObjRef<U>& other) const { return get() == other.get(); }

    ObjRef& operator=(T* target)
    {
        id = target ? static_cast<const Object*>(target)->Id() : ObjectId {};
        return *this;
    }
    ObjRef& operator=(std::nullptr_t)
    {
        id = {};
        return *this;
    }

    ObjectId Id() const { return id; }
    /// The raw id slot; the reflection of scene fields reads and remaps it.
    ObjectId& IdSlot() { return id; }
    void Reset() { id = {}; }

private:
    ObjectId id;
};

} // namespace engine
