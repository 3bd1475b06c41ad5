#pragma once

#include <string>

#include <tl/expected.hpp>

namespace CLI {
class App;
} // namespace CLI

namespace engine {

class Context;
struct AppOptions;

/// Options of the game's own, read by the program's command line beside the engine's and
/// listed in --help under their own heading. The group keeps what was parsed, may refuse it once
/// the engine's options are known, and hands the values to the run as per-run state.
class CommandLineGroup {
public:
    virtual ~CommandLineGroup() = default;

    /// The heading its options are listed under in --help.
    virtual std::string Heading() const = 0;
    /// One line under the heading saying what the options are for.
    virtual std::string Description() const { return {}; }
    /// Adds the options to `group`, the CLI11 option group under the heading. The variables the
    /// options fill belong to this object.
    virtual void AddOptions(CLI::App& group) = 0;
    /// After parsing, with the engine's options read: nothing when the values are fine, or the
    /// one line that refuses the command line.
    [[nodiscard]] virtual tl::expected<void, std::string> Validate(const AppOptions& /*options*/) const { return {}; }
    /// Stores the parsed values in `context`, the run's, before its first scene loads.
    virtual void Apply(Context& context) const = 0;
};

} // namespace engine
