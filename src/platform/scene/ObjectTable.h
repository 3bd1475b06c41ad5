#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

#include "platform/scene/Object.h"

namespace engine {

/// The live objects of one context, as a slot map: a lookup is one bounds check and one
/// generation compare. Every id it hands out carries its context's serial.
class ObjectTable {
public:
    ObjectId Add(Object* object)
    {
        uint32_t index;
        if (freeHead != 0) {
            index = freeHead;
            freeHead = slots[index].nextFree;
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.emplace_back();
        }
        slots[index].object = object;
        ++live;
        return { index, slots[index].generation, contextSerial };
    }

    void Remove(ObjectId id)
    {
        assert(id.context == contextSerial && id.index < slots.size() && slots[id.index].generation == id.generation
            && "An object left a context it was not made in.");
        Slot& slot = slots[id.index];
        slot.object = nullptr;
        ++slot.generation;
        if (slot.generation == 0) slot.generation = 1;
        slot.nextFree = freeHead;
        freeHead = id.index;
        --live;
    }

    Object* Resolve(ObjectId id) const
    {
        if (id.index == 0 || id.index >= slots.size() || id.context != contextSerial) return nullptr;
        const Slot& slot = slots[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }

    size_t Live() const { return live; }

    uint32_t contextSerial = 0;

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
        uint32_t nextFree = 0;
    };

    std::vector<Slot> slots = std::vector<Slot>(1); // slot 0 stays empty: id 0 means none
    uint32_t freeHead = 0;
    size_t live = 0;
};

} // namespace engine
