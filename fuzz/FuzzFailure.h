#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

/// Stops the run on a broken promise of a reader, with one line saying which. The line goes to
/// stdout: the fuzz runs close stderr to keep the game's log out of the way.
[[noreturn]] inline void Fail(const std::string& what)
{
    std::printf("fuzz failure: %s\n", what.c_str());
    std::fflush(stdout);
    std::abort();
}

} // namespace fuzzing
