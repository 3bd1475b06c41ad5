#include "platform/context/Context.h"

#include <atomic>

#include "platform/core/LogSinks.h"
#include "platform/scene/ObjectTable.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Templates.h"

namespace engine {

namespace {
// Process-wide numbering, not run state: which slot a type has, and which serial the next
// context gets. Both only ever count up.
std::atomic<size_t> nextSlotIndex { 0 };
std::atomic<uint32_t> nextSerial { 1 };
} // namespace

size_t Context::NewSlotIndex() { return nextSlotIndex.fetch_add(1); }

Context::Context()
    : serial(nextSerial.fetch_add(1))
    , sinks(std::make_unique<LogSinks>())
{
    // Made first so that it is destroyed last: every object on its way out leaves the table.
    objects = &Get<ObjectTable>();
    objects->contextSerial = serial;
}

Context::~Context()
{
    // The components' destroy steps reach the facades, so this context is current while its
    // scenes go; the one current before comes back afterwards.
    Context* previous = MakeCurrent();
    tearingDown = true;
    SceneManager::UnloadAll();
    Templates::Clear();
    // Newest first: a slot may use older ones as it goes (a body leaves the physics world), and a
    // slot made during the teardown is destroyed in turn.
    while (!made.empty()) {
        size_t index = made.back();
        made.pop_back();
        Slot slot = slots[index];
        slots[index] = {};
        if (slot.object) slot.destroy(slot.object);
    }
    SetCurrent(previous == this ? nullptr : previous);
    // The sinks go last (with the members): the slots' destructors may still log.
}

Context* Context::MakeCurrent()
{
    Context* previous = current;
    current = this;
    return previous;
}

void* Context::Make(size_t index, void* (*make)(), void (*destroy)(void*))
{
    if (index >= slots.size()) slots.resize(index + 1);
    assert(
        !slots[index].making && "A context slot's constructor asked for its own slot; pass it what it needs instead.");
    // Made before it is recorded: a constructor may itself make older slots first.
    slots[index].making = true;
    void* object = make();
    slots[index] = { object, destroy, false };
    made.push_back(index);
    return object;
}

} // namespace engine
