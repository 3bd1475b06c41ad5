#pragma once

#include <unordered_map>

#include "platform/scene/Object.h"

namespace engine {

/// Originals to copies, filled while a subtree is cloned, so references into the subtree can be
/// pointed at the copies.
struct CloneMap {
    std::unordered_map<ObjectId, Object*, ObjectIdHash> copies;

    Object* CopyOf(ObjectId original) const
    {
        auto found = copies.find(original);
        return found == copies.end() ? nullptr : found->second;
    }
};

} // namespace engine
