// The program's command line: the input is split at newlines into the arguments after the
// program's name (a last newline ends the last argument).
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzContext.h"
#include "FuzzFailure.h"
#include "FuzzLimits.h"
#include "checks/world/WorldDriveCommandLine.h"
#include "checks/world/WorldDriveOptions.h"
#include "platform/app/CommandLine.h"
#include "platform/context/Context.h"

namespace {

[[noreturn]] void Broken(const char* what) { fuzzing::Fail(std::string("command line: accepted ") + what); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::FuzzContext::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > fuzzing::kMaxTextBytes) return 0;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments { "longhaul" };
    while (!text.empty()) {
        size_t end = text.find('\n');
        arguments.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);

    // The program's own groups, as main() passes them.
    auto parsed = engine::CommandLine::Parse(
        static_cast<int>(arguments.size()), argv.data(), { std::make_shared<checks::WorldDriveCommandLine>() });
    if (!parsed || !parsed->helpText.empty()) return 0;
    // What the options promise the application.
    const engine::AppOptions& options = parsed->options;
    if (!(options.dt == 0.0f || (options.dt >= 1e-5f && options.dt <= 1.0f))) Broken("a frame time outside 1e-5..1 s");
    if (options.frames < -1) Broken("a negative frame count");
    if (options.width < 320 || options.width > 16384 || options.height < 200 || options.height > 16384)
        Broken("a window size outside 320 x 200 .. 16384 x 16384");
    if (options.headless && options.offscreen) Broken("--headless with --offscreen");
    // The drive check's choices reach the run as it starts.
    fuzzing::FuzzContext run;
    for (const auto& group : options.commandLineGroups)
        group->Apply(engine::Context::Current());
    const auto& drive = engine::Context::Current().Get<checks::WorldDriveOptions>();
    if (drive.hour && !(*drive.hour >= 0.0f && *drive.hour <= 24.0f)) Broken("an hour outside 0..24");
    return 0;
}
