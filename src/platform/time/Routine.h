#pragma once

#include <utility>

#include "platform/time/RoutinePromise.h"

namespace engine {

/// A timed routine: a coroutine that runs a little each frame, waiting in between with
/// `co_await Wait(seconds)`, WaitReal, NextFrame {}, WaitUntil or another Routine. Calling a
/// routine function only creates it: nothing of its body runs until a RoutineScheduler starts
/// it or another routine awaits it. Move-only; owns its frame until handed on, and a Routine
/// destroyed unstarted never runs.
class [[nodiscard]] Routine {
public:
    using promise_type = RoutinePromise;

    Routine() noexcept = default;
    Routine(Routine&& other) noexcept
        : handle(std::exchange(other.handle, {}))
    {
    }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// True while it holds a routine that has not been handed to a scheduler.
    explicit operator bool() const noexcept { return static_cast<bool>(handle); }

private:
    friend class RoutinePromise;
    friend class RoutineScheduler;

    explicit Routine(RoutinePromise::Handle handle) noexcept
        : handle(handle)
    {
    }
    RoutinePromise::Handle Release() noexcept { return std::exchange(handle, {}); }

    RoutinePromise::Handle handle;
};

} // namespace engine
