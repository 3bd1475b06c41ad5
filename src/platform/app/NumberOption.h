#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace engine {

/// A command-line check that a value is a number within plain bounds, with messages a player
/// reads at a glance: "'abc' is not a number", "'-1' is not a whole number from 0 to 100000".
class NumberOption {
public:
    /// Any number from `min` to `max`, both included.
    static CLI::Validator Between(double min, double max);
    /// A whole number from `min` to `max`, both included.
    static CLI::Validator WholeBetween(long long min, long long max);
    /// A whole number of 0 or more that fits 64 bits (a seed).
    static CLI::Validator Unsigned();
};

} // namespace engine
