/*
 * Turns the command line into options and runs the application with them; a bad command line ends
 * with exit code 2 and a help request with 0, before an Application exists.
 */
#include <cstdio>
#include <memory>

#include "checks/world/WorldDriveCommandLine.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"

int main(int argc, char** argv)
{
    auto parsed = engine::CommandLine::Parse(argc, argv, { std::make_shared<checks::WorldDriveCommandLine>() });
    if (!parsed) {
        std::fprintf(stderr, "longhaul: %s (see --help)\n", parsed.error().c_str());
        return 2;
    }
    if (!parsed->helpText.empty()) {
        std::fputs(parsed->helpText.c_str(), stdout);
        return 0;
    }
    engine::Application application(parsed->options);
    return application.Run();
}
