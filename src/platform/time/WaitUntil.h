#pragma once

#include <functional>
#include <utility>

namespace engine {

/// `co_await WaitUntil(predicate)` in a Routine: asks `predicate` once per tick, from the next
/// frame on, and resumes at the first tick where it returns true. An exception thrown by the
/// predicate comes out of the co_await.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> predicate)
        : predicate(std::move(predicate))
    {
    }
    std::function<bool()> predicate;
};

} // namespace engine
