#pragma once

#include <cstdint>
#include <functional>

namespace engine {

/// Identity of an engine object: a slot in the object table and the generation of that slot.
/// A destroyed object's slot gets a new generation, so old ids stop resolving.
struct ObjectId {
    uint32_t index = 0; ///< 0 is never used: an id of 0 is "no object"
    uint32_t generation = 0;
    uint32_t context = 0; ///< serial of the context the object lives in

    explicit operator bool() const { return index != 0; }
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

struct ObjectIdHash {
    size_t operator()(const ObjectId& id) const noexcept
    {
        return std::hash<uint64_t>()(((uint64_t(id.generation) << 32) | id.index) ^ (uint64_t(id.context) << 52));
    }
};

/// Base of everything a handle can point at: game objects, transforms and components.
/// Registers itself in the current context's object table for its lifetime. Main thread only.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id; }

    /// The live object with this id in the current context, or null once it has been destroyed
    /// (or when the id belongs to another context).
    static Object* Resolve(ObjectId id);
    /// Number of live objects of the current context (all scenes, templates included).
    static size_t LiveCount();

private:
    ObjectId id;
};

} // namespace engine
