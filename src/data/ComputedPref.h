#pragma once

namespace game {

/// A read-only value worked out from saved values at every read.
template <typename T> class ComputedPref {
public:
    using Compute = T (*)();

    explicit constexpr ComputedPref(Compute compute)
        : compute(compute)
    {
    }
    ComputedPref(const ComputedPref&) = delete;
    ComputedPref& operator=(const ComputedPref&) = delete;

    T Get() const { return compute(); }
    operator T() const { return compute(); }

private:
    Compute compute;
};

} // namespace game
