#pragma once

#include <cstdint>
#include <functional>

#include "platform/scene/Object.h"

namespace engine {

/// The identity of an unordered pair of colliders, for sets of touching or overlapping pairs.
struct ColliderPair {
    ObjectId low; ///< the smaller of the two ids
    ObjectId high;

    ColliderPair(ObjectId a, ObjectId b)
        : low(Less(a, b) ? a : b)
        , high(Less(a, b) ? b : a)
    {
    }
    bool Has(ObjectId id) const { return low == id || high == id; }
    friend bool operator==(const ColliderPair&, const ColliderPair&) = default;

    static bool Less(ObjectId a, ObjectId b)
    {
        return a.index != b.index ? a.index < b.index : a.generation < b.generation;
    }
};

struct ColliderPairHash {
    size_t operator()(const ColliderPair& pair) const noexcept
    {
        ObjectIdHash hash;
        return hash(pair.low) * 31u ^ hash(pair.high);
    }
};

} // namespace engine
