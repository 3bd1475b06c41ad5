#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

#include "platform/time/NextFrame.h"
#include "platform/time/Wait.h"
#include "platform/time/WaitReal.h"
#include "platform/time/WaitUntil.h"

namespace engine {

class Routine;
class RoutineScheduler;

/// The coroutine promise of Routine (its promise_type). A routine may await Wait, WaitReal,
/// NextFrame, WaitUntil and another Routine; anything else fails to compile, since the
/// scheduler would never know when to resume it.
class RoutinePromise {
private:
    enum class WaitKind { None, Scaled, Real, Frame, Until };

public:
    using Handle = std::coroutine_handle<RoutinePromise>;

    /// Wait, WaitReal and NextFrame.
    class TimeAwaiter {
    public:
        TimeAwaiter(WaitKind kind, float seconds) noexcept;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle leaf) const noexcept;
        void await_resume() const noexcept { }

    private:
        WaitKind kind;
        float seconds;
    };

    /// WaitUntil. The scheduler keeps its address while the routine waits.
    class UntilAwaiter {
    public:
        explicit UntilAwaiter(std::function<bool()> predicate) noexcept;
        UntilAwaiter(const UntilAwaiter&) = delete;
        UntilAwaiter& operator=(const UntilAwaiter&) = delete;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle leaf) noexcept;
        /// Rethrows what the predicate threw, inside the routine.
        void await_resume();
        /// True once the predicate holds, or once it has thrown.
        bool Check() noexcept;

    private:
        std::function<bool()> predicate;
        std::exception_ptr error;
    };

    /// Another Routine: it runs at once until it waits; the awaiting one resumes when it ends.
    class ChildAwaiter {
    public:
        explicit ChildAwaiter(Handle child) noexcept
            : child(child)
        {
        }
        bool await_ready() const noexcept { return !child || child.done(); }
        bool await_suspend(Handle parent) noexcept;
        /// Rethrows what escaped the child's body.
        void await_resume() const;

    private:
        Handle child;
    };

    Routine get_return_object() noexcept;
    std::suspend_always initial_suspend() const noexcept { return {}; }
    std::suspend_always final_suspend() const noexcept { return {}; }
    void return_void() const noexcept { }
    void unhandled_exception() noexcept { error = std::current_exception(); }

    TimeAwaiter await_transform(Wait wait) const noexcept;
    TimeAwaiter await_transform(WaitReal wait) const noexcept;
    TimeAwaiter await_transform(NextFrame) const noexcept;
    UntilAwaiter await_transform(WaitUntil wait) const noexcept;
    ChildAwaiter await_transform(Routine&& child) const noexcept;
    ChildAwaiter await_transform(Routine& child) const noexcept;

private:
    friend class RoutineScheduler;

    /// What the chain of a started routine waits for; kept on the outermost routine.
    struct Suspension {
        WaitKind kind = WaitKind::None;
        double wakeAt = 0.0; ///< Time::Now() or Time::RealNow() seconds
        std::int64_t frame = 0; ///< Time::Frame() when the wait began
        Handle leaf; ///< the innermost routine, the one to resume
        UntilAwaiter* until = nullptr;
    };

    void Suspend(WaitKind kind, double wakeAt, Handle leaf, UntilAwaiter* until) noexcept;

    RoutinePromise* root = this; ///< the outermost routine, the one the scheduler started
    Handle parent; ///< the routine awaiting this one, if any
    std::exception_ptr error;
    Suspension suspension;
};

} // namespace engine
