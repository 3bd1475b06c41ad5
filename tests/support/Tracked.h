#pragma once

namespace testing_support {

/// Counts live instances through a counter it is given, to see that the owners of its copies
/// (a coroutine frame's parameters and locals) were destroyed.
struct Tracked {
    explicit Tracked(int* alive)
        : alive(alive)
    {
        ++*alive;
    }
    Tracked(const Tracked& other)
        : alive(other.alive)
    {
        ++*alive;
    }
    Tracked& operator=(const Tracked&) = delete;
    ~Tracked() { --*alive; }
    int* alive;
};

} // namespace testing_support
