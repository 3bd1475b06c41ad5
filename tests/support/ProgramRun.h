#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace testing_support {

// gcc says so with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LONGHAUL_TEST_SANITIZED
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(LONGHAUL_TEST_SANITIZED)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

/// What a run of the real program did.
struct ProgramRun {
    int status = -1; ///< exit status; -1 when it did not exit normally
    std::string output; ///< stdout and stderr together
};

/// Runs the longhaul program with `arguments` (already quoted for the shell). `environment` goes
/// before the command ("LONGHAUL_ASSETS='/tmp/x'"). Under the sanitizers the child does not check
/// for leaks: Mesa's driver keeps a one-time allocation and is unloaded before the leak check, so
/// no suppression can name it; memory errors are still found.
inline ProgramRun RunLonghaul(const std::string& arguments, const std::string& environment = "")
{
    std::string prefix = environment;
    if (kSanitized) prefix += " ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\"";
    std::string command = prefix + " '" + LONGHAUL_BINARY + "' " + arguments + " 2>&1";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    size_t read;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), read);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

/// Whether the sanitizers reported something in a child's output.
inline bool HasSanitizerFinding(const std::string& output)
{
    return output.find("Sanitizer") != std::string::npos || output.find("runtime error:") != std::string::npos;
}

} // namespace testing_support
