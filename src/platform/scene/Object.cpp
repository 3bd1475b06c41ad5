#include "platform/scene/Object.h"

#include <cassert>
#include <vector>

namespace engine {

namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
};

// A slot map: lookups are one bounds check and one generation compare.
struct ObjectTable {
    std::vector<Slot> slots = std::vector<Slot>(1); // slot 0 stays empty: id 0 means none
    uint32_t freeHead = 0;
    size_t live = 0;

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
        return { index, slots[index].generation };
    }

    void Remove(ObjectId id)
    {
        assert(id.index < slots.size() && slots[id.index].generation == id.generation);
        Slot& slot = slots[id.index];
        slot.object = nullptr;
        ++slot.generation;
        if (slot.generation == 0) slot.generation = 1;
        slot.nextFree = freeHead;
        freeHead = id.index;
        --live;
    }
};

ObjectTable& Table()
{
    static ObjectTable table;
    return table;
}

} // namespace

Object::Object()
    : id(Table().Add(this))
{
}

Object::~Object() { Table().Remove(id); }

Object* Object::Resolve(ObjectId id)
{
    const ObjectTable& table = Table();
    if (id.index == 0 || id.index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

size_t Object::LiveCount() { return Table().live; }

} // namespace engine
