#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/time/Routine.h"
#include "platform/time/RoutineId.h"

namespace engine {

/// Runs timed routines on behalf of their owners (components). Main thread only.
///
/// Start runs a routine's body at once up to its first wait; Tick, once per frame, resumes
/// every routine whose wait is over, in the order they were started. A wait never ends in the
/// frame it began, so routines started during a Tick are not resumed again in it.
///
/// Stopping a routine destroys its coroutine frame and those of the routines it awaits, so
/// their locals are destroyed, and it is never resumed again. A routine may stop itself or its
/// owner's routines while it runs: it then goes on to its next wait (or its end) and is
/// destroyed there. An exception that escapes a routine ends it with one log line.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    /// Destroys every routine's frame.
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// The current context's scheduler, the one components start their routines on and the
    /// application ticks. It goes with its context, after the context's scenes.
    static RoutineScheduler& Main();

    /// Runs `routine` up to its first wait and keeps it for `owner` (any address; StopAll takes
    /// the same). Returns RoutineId::Invalid when the routine ended (or was stopped) at once.
    RoutineId Start(Routine routine, const void* owner);
    /// Stops a running routine; false when it is not running (ended, stopped, or Invalid).
    bool Stop(RoutineId id);
    /// Stops every routine of `owner`; routines started meanwhile (by the stopped routines'
    /// destructors) are left alone.
    void StopAll(const void* owner);
    /// Resumes every routine whose wait is over, once, in start order. Once per frame, after
    /// Time::BeginFrame; never from inside a routine.
    void Tick();

    /// Running routines (stopped ones no longer count).
    std::size_t Count() const { return active; }
    std::size_t CountOf(const void* owner) const;
    bool IsRunning(RoutineId id) const;

private:
    using Handle = RoutinePromise::Handle;
    using WaitKind = RoutinePromise::WaitKind;
    using Suspension = RoutinePromise::Suspension;

    struct Entry {
        std::uint64_t id = 0; // 0: a free slot
        const void* owner = nullptr;
        Handle root;
        WaitKind queued = WaitKind::None; // the queue holding its wake-up
        std::int64_t waitFrame = 0; // Time::Frame() its wait began in
        bool executing = false; // its frame is on the stack: destroying it must wait
        bool stopRequested = false;
    };
    struct Timed {
        double wakeAt;
        std::uint64_t id;
    };
    struct Due {
        std::uint64_t id;
        WaitKind kind;
    };

    bool IsLive(std::uint64_t id) const;
    void Run(std::uint32_t slot, Handle leaf);
    void Enqueue(std::uint32_t slot, const Suspension& suspension);
    void Resume(const Due& item);
    void Finish(std::uint32_t slot);
    void CollectTimed(std::vector<Timed>& heap, std::size_t& stale, WaitKind kind, double now, std::int64_t frame);
    void CollectListed(std::vector<std::uint64_t>& list, WaitKind kind, std::int64_t frame);
    void CompactIfStale(std::vector<Timed>& heap, std::size_t& stale);

    std::vector<Entry> slots;
    std::vector<std::uint32_t> freeSlots;
    std::uint64_t nextSerial = 1;
    std::size_t active = 0;

    // Min-heaps on wake time; entries of stopped routines stay until popped or compacted.
    std::vector<Timed> scaledWaits;
    std::vector<Timed> realWaits;
    std::size_t staleScaled = 0;
    std::size_t staleReal = 0;
    std::vector<std::uint64_t> frameWaits;
    std::vector<std::uint64_t> untilWaits;

    // Reused every tick so a tick allocates nothing once warmed up.
    std::vector<Due> due;
    std::vector<Timed> heldBack;

    bool ticking = false;
    bool destroying = false;
};

} // namespace engine
