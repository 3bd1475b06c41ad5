#include "platform/time/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <string>
#include <utility>

#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/time/Time.h"

namespace engine {

namespace {

// An id is the start serial (which orders routines by start) above the slot index.
constexpr unsigned kSlotBits = 24;
constexpr std::uint64_t kSlotMask = (std::uint64_t { 1 } << kSlotBits) - 1;
// Stale heap entries are swept once there are this many and they make up half the heap.
constexpr std::size_t kCompactAtStale = 64;

// Heap order: earliest wake-up on top. Ties need no order here: everything due in a tick is
// sorted by start before it runs.
constexpr auto kWakesLater = [](const auto& a, const auto& b) { return a.wakeAt > b.wakeAt; };

std::uint32_t SlotOf(std::uint64_t id) { return static_cast<std::uint32_t>(id & kSlotMask); }

std::uint64_t SerialOf(std::uint64_t id) { return id >> kSlotBits; }

std::string Describe(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "not a std::exception";
    }
}

} // namespace

RoutineScheduler::~RoutineScheduler()
{
    assert(!ticking && "A RoutineScheduler was destroyed by one of its own routines");
    destroying = true;
    for (std::uint32_t slot = 0; slot < slots.size(); ++slot) {
        if (slots[slot].id == 0) continue;
        assert(!slots[slot].executing && "A RoutineScheduler was destroyed by one of its own routines");
        Finish(slot);
    }
}

RoutineScheduler& RoutineScheduler::Main()
{
    return Context::Current().Get<RoutineScheduler>();
}

RoutineId RoutineScheduler::Start(Routine routine, const void* owner)
{
    // An empty or finished Routine, or one offered while shutting down, never runs.
    if (!routine || routine.handle.done() || destroying) return RoutineId::Invalid;
    assert(!routine.handle.promise().parent && "This routine is being awaited by another one; it cannot be started");

    std::uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        assert(slots.size() < kSlotMask && "Too many routines at once");
        slot = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    const std::uint64_t id = (nextSerial++ << kSlotBits) | slot;
    const Handle handle = routine.Release();
    slots[slot] = Entry { id, owner, handle };
    ++active;
    Run(slot, handle);
    return IsLive(id) ? static_cast<RoutineId>(id) : RoutineId::Invalid;
}

bool RoutineScheduler::Stop(RoutineId id)
{
    const auto value = static_cast<std::uint64_t>(id);
    if (!IsLive(value)) return false;
    const std::uint32_t slot = SlotOf(value);
    Entry& entry = slots[slot];
    if (entry.stopRequested) return false;
    if (entry.executing) {
        // Its frame is running now: it ends at its next wait.
        entry.stopRequested = true;
        --active;
        return true;
    }
    Finish(slot);
    return true;
}

void RoutineScheduler::StopAll(const void* owner)
{
    const std::uint64_t startedBefore = nextSerial;
    // Indices, not iterators: destroying a frame runs destructors that may start routines.
    for (std::uint32_t slot = 0; slot < slots.size(); ++slot) {
        Entry& entry = slots[slot];
        if (entry.id == 0 || entry.owner != owner || entry.stopRequested) continue;
        if (SerialOf(entry.id) >= startedBefore) continue;
        if (entry.executing) {
            entry.stopRequested = true;
            --active;
        } else {
            Finish(slot);
        }
    }
}

void RoutineScheduler::Tick()
{
    assert(!ticking && "RoutineScheduler::Tick was called from inside a routine; the frame loop ticks it");
    if (ticking) return;
    ticking = true;
    const std::int64_t frame = Time::Frame();
    due.clear();
    CollectTimed(scaledWaits, staleScaled, WaitKind::Scaled, Time::Now(), frame);
    CollectTimed(realWaits, staleReal, WaitKind::Real, Time::RealNow(), frame);
    CollectListed(frameWaits, WaitKind::Frame, frame);
    CollectListed(untilWaits, WaitKind::Until, frame);
    // Ids grow with every start, so id order is start order.
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.id < b.id; });
    for (const Due& item : due)
        Resume(item);
    due.clear();
    CompactIfStale(scaledWaits, staleScaled);
    CompactIfStale(realWaits, staleReal);
    ticking = false;
}

std::size_t RoutineScheduler::CountOf(const void* owner) const
{
    return static_cast<std::size_t>(std::count_if(slots.begin(), slots.end(),
        [owner](const Entry& entry) { return entry.id != 0 && entry.owner == owner && !entry.stopRequested; }));
}

bool RoutineScheduler::IsRunning(RoutineId id) const
{
    const auto value = static_cast<std::uint64_t>(id);
    return IsLive(value) && !slots[SlotOf(value)].stopRequested;
}

bool RoutineScheduler::IsLive(std::uint64_t id) const
{
    const std::uint32_t slot = SlotOf(id);
    return id != 0 && slot < slots.size() && slots[slot].id == id;
}

void RoutineScheduler::Run(std::uint32_t slot, Handle leaf)
{
    const Handle root = slots[slot].root;
    RoutinePromise& promise = root.promise();
    slots[slot].executing = true;
    for (;;) {
        promise.suspension.kind = WaitKind::None;
        leaf.resume();
        // `slots` may have grown meanwhile: index it afresh after every resume.
        if (slots[slot].stopRequested || !leaf.done() || leaf == root) break;
        // An awaited routine ended after a wait: the one awaiting it goes on in the same tick.
        leaf = leaf.promise().parent;
    }
    Entry& entry = slots[slot];
    entry.executing = false;
    if (entry.stopRequested || root.done()) {
        Finish(slot);
        return;
    }
    Enqueue(slot, promise.suspension);
}

void RoutineScheduler::Enqueue(std::uint32_t slot, const Suspension& suspension)
{
    Entry& entry = slots[slot];
    assert(suspension.kind != WaitKind::None && "A routine suspended without a wait");
    switch (suspension.kind) {
    case WaitKind::Scaled:
        scaledWaits.push_back(Timed { suspension.wakeAt, entry.id });
        std::push_heap(scaledWaits.begin(), scaledWaits.end(), kWakesLater);
        break;
    case WaitKind::Real:
        realWaits.push_back(Timed { suspension.wakeAt, entry.id });
        std::push_heap(realWaits.begin(), realWaits.end(), kWakesLater);
        break;
    case WaitKind::Until:
        untilWaits.push_back(entry.id);
        break;
    case WaitKind::None:
    case WaitKind::Frame:
        frameWaits.push_back(entry.id);
        break;
    }
    entry.queued = suspension.kind == WaitKind::None ? WaitKind::Frame : suspension.kind;
    entry.waitFrame = suspension.frame;
}

void RoutineScheduler::Resume(const Due& item)
{
    // Stopped earlier in this tick.
    if (!IsLive(item.id)) return;
    const std::uint32_t slot = SlotOf(item.id);
    const RoutinePromise::Suspension& suspension = slots[slot].root.promise().suspension;
    if (item.kind == WaitKind::Until) {
        // The predicate is the routine's own code: it may stop or start routines.
        slots[slot].executing = true;
        const bool ready = suspension.until->Check();
        Entry& entry = slots[slot];
        entry.executing = false;
        if (entry.stopRequested) {
            Finish(slot);
            return;
        }
        if (!ready) {
            untilWaits.push_back(item.id);
            entry.queued = WaitKind::Until;
            return;
        }
    }
    Run(slot, suspension.leaf);
}

void RoutineScheduler::Finish(std::uint32_t slot)
{
    // Free the slot before destroying: locals' destructors may start or stop routines.
    const Entry entry = std::exchange(slots[slot], Entry {});
    freeSlots.push_back(slot);
    if (entry.queued == WaitKind::Scaled) ++staleScaled;
    if (entry.queued == WaitKind::Real) ++staleReal;
    if (!entry.stopRequested) --active;
    const RoutinePromise& promise = entry.root.promise();
    if (entry.root.done() && promise.error) {
        Log::Error("routine: #{} of {} ended by an exception: {}", SerialOf(entry.id), fmt::ptr(entry.owner),
            Describe(promise.error));
    }
    entry.root.destroy();
}

void RoutineScheduler::CollectTimed(
    std::vector<Timed>& heap, std::size_t& stale, WaitKind kind, double now, std::int64_t frame)
{
    heldBack.clear();
    while (!heap.empty() && heap.front().wakeAt <= now) {
        std::pop_heap(heap.begin(), heap.end(), kWakesLater);
        const Timed item = heap.back();
        heap.pop_back();
        if (!IsLive(item.id)) {
            if (stale > 0) --stale;
            continue;
        }
        Entry& entry = slots[SlotOf(item.id)];
        // Begun in this very frame (a Wait(0) before the tick): it ends in a later one.
        if (entry.waitFrame >= frame) {
            heldBack.push_back(item);
            continue;
        }
        entry.queued = WaitKind::None;
        due.push_back(Due { item.id, kind });
    }
    for (const Timed& item : heldBack) {
        heap.push_back(item);
        std::push_heap(heap.begin(), heap.end(), kWakesLater);
    }
}

void RoutineScheduler::CollectListed(std::vector<std::uint64_t>& list, WaitKind kind, std::int64_t frame)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::uint64_t id = list[i];
        if (!IsLive(id)) continue;
        Entry& entry = slots[SlotOf(id)];
        if (entry.waitFrame >= frame) {
            list[kept++] = id;
            continue;
        }
        entry.queued = WaitKind::None;
        due.push_back(Due { id, kind });
    }
    list.resize(kept);
}

void RoutineScheduler::CompactIfStale(std::vector<Timed>& heap, std::size_t& stale)
{
    if (stale < kCompactAtStale || stale * 2 < heap.size()) return;
    std::erase_if(heap, [this](const Timed& item) { return !IsLive(item.id); });
    std::make_heap(heap.begin(), heap.end(), kWakesLater);
    stale = 0;
}

} // namespace engine
