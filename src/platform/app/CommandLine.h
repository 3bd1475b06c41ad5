#pragma once

#include <memory>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "platform/app/AppOptions.h"
#include "platform/app/CommandLineGroup.h"

namespace engine {

/// Reads the program's options, the engine's and those of the game's groups. Errors are one line
/// of text; `--help` comes back as the help text in `helpText` with no error.
class CommandLine {
public:
    struct Result {
        AppOptions options; ///< carries the groups, holding what they parsed
        std::string helpText; ///< set when --help was asked for; print it and exit 0
    };

    [[nodiscard]] static tl::expected<Result, std::string> Parse(
        int argc, const char* const* argv, std::vector<std::shared_ptr<CommandLineGroup>> groups = {});
};

} // namespace engine
