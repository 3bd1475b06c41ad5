#pragma once

#include <string>

#include <tl/expected.hpp>

#include "platform/app/AppOptions.h"

namespace engine {

/// Reads the program's options. Errors are one line of text; `--help` comes back as the help
/// text in `helpText` with no error.
class CommandLine {
public:
    struct Result {
        AppOptions options;
        std::string helpText; ///< set when --help was asked for; print it and exit 0
    };

    [[nodiscard]] static tl::expected<Result, std::string> Parse(int argc, const char* const* argv);
};

} // namespace engine
