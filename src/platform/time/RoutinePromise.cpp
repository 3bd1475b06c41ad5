/*
 * Turns each co_await in a routine into a wait recorded on the outermost routine of its chain,
 * where RoutineScheduler reads it. The await_transform overloads pick an awaiter by type, and time
 * and predicate awaiters pass the innermost handle to the root's Suspend. A child routine takes
 * over its parent's root, so nested waits reach the same record. Exceptions are stored and
 * rethrown in the awaiting routine.
 */
#include "platform/time/RoutinePromise.h"

#include <cassert>
#include <utility>

#include "platform/time/Routine.h"
#include "platform/time/Time.h"

namespace engine {

Routine RoutinePromise::get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }

void RoutinePromise::Suspend(WaitKind kind, double wakeAt, Handle leaf, UntilAwaiter* until) noexcept
{
    suspension = Suspension { kind, wakeAt, Time::Frame(), leaf, until };
}

// Negated test so NaN waits one frame as well instead of never ending.
RoutinePromise::TimeAwaiter::TimeAwaiter(WaitKind kind, float seconds) noexcept
    : kind(kind)
    , seconds(!(seconds > 0.0f) ? 0.0f : seconds)
{
}

void RoutinePromise::TimeAwaiter::await_suspend(Handle leaf) const noexcept
{
    // A Frame wait gets a wakeAt too, but the scheduler decides it by frame number alone.
    const double from = kind == WaitKind::Real ? Time::RealNow() : Time::Now();
    leaf.promise().root->Suspend(kind, from + seconds, leaf, nullptr);
}

RoutinePromise::UntilAwaiter::UntilAwaiter(std::function<bool()> predicate) noexcept
    : predicate(std::move(predicate))
{
}

void RoutinePromise::UntilAwaiter::await_suspend(Handle leaf) noexcept
{
    // The awaiter lives in the suspended coroutine's frame, so this pointer holds until the
    // routine resumes or is destroyed.
    leaf.promise().root->Suspend(WaitKind::Until, 0.0, leaf, this);
}

void RoutinePromise::UntilAwaiter::await_resume()
{
    if (error) std::rethrow_exception(std::exchange(error, nullptr));
}

bool RoutinePromise::UntilAwaiter::Check() noexcept
{
    try {
        return predicate();
    } catch (...) {
        error = std::current_exception();
        // Reporting ready makes the scheduler resume the routine, where await_resume rethrows the
        // error.
        return true;
    }
}

bool RoutinePromise::ChildAwaiter::await_suspend(Handle parent) noexcept
{
    RoutinePromise& promise = child.promise();
    assert(!promise.parent && "This routine is already awaited by another one; await each Routine once");
    promise.parent = parent;
    // Must be set before the resume below, since the child's first wait is written through root.
    promise.root = parent.promise().root;
    // The child runs at once up to its first wait; if it ends there, the parent goes straight on.
    child.resume();
    // False lets the parent continue without suspending; otherwise the scheduler resumes it
    // through the child's parent handle.
    return !child.done();
}

void RoutinePromise::ChildAwaiter::await_resume() const
{
    if (child && child.promise().error) std::rethrow_exception(std::exchange(child.promise().error, nullptr));
}

RoutinePromise::TimeAwaiter RoutinePromise::await_transform(Wait wait) const noexcept
{
    return TimeAwaiter(WaitKind::Scaled, wait.seconds);
}

RoutinePromise::TimeAwaiter RoutinePromise::await_transform(WaitReal wait) const noexcept
{
    return TimeAwaiter(WaitKind::Real, wait.seconds);
}

RoutinePromise::TimeAwaiter RoutinePromise::await_transform(NextFrame) const noexcept
{
    return TimeAwaiter(WaitKind::Frame, 0.0f);
}

RoutinePromise::UntilAwaiter RoutinePromise::await_transform(WaitUntil wait) const noexcept
{
    return UntilAwaiter(std::move(wait.predicate));
}

RoutinePromise::ChildAwaiter RoutinePromise::await_transform(Routine&& child) const noexcept
{
    // Only the handle is copied: the Routine still owns the frame and must outlive the wait.
    return ChildAwaiter(child.handle);
}

RoutinePromise::ChildAwaiter RoutinePromise::await_transform(Routine& child) const noexcept
{
    return ChildAwaiter(child.handle);
}

} // namespace engine
