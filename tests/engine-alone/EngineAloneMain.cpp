// The engine linked on its own, nothing of the game or the check scenes with it: it must link
// (every engine file whole, so a reference to a game symbol fails here) and start.
#include <cstdio>

#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"

int main(int argc, char** argv)
{
    auto parsed = engine::CommandLine::Parse(argc, argv);
    if (!parsed) {
        std::fprintf(stderr, "longhaul_engine_alone: %s\n", parsed.error().c_str());
        return 2;
    }
    if (!parsed->helpText.empty()) {
        std::fputs(parsed->helpText.c_str(), stdout);
        return 0;
    }
    engine::Application application(parsed->options);
    return application.Run();
}
