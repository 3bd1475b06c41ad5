/*
 * Turns the argument list into an AppOptions or one line of error text. Parse declares the
 * engine's options and each group's on one CLI11 app, then walks the arguments itself, and only
 * after that lets the library parse them and run the range checks. Groups validate last, when the
 * engine's options are final, and leave with the result.
 */
#include "platform/app/CommandLine.h"

#include <cassert>
#include <string_view>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "platform/app/NumberOption.h"

namespace engine {

tl::expected<CommandLine::Result, std::string> CommandLine::Parse(
    int argc, const char* const* argv, std::vector<std::shared_ptr<CommandLineGroup>> groups)
{
    Result result;
    // The library fills the options through references into `result`, so `result` must stay in
    // place until the parse is over.
    AppOptions& o = result.options;
    CLI::App app { "Longhaul: drive a truck between nine cities, take cargo jobs, get paid.", "longhaul" };
    std::string dataDir, screenshot, dumpScene;
    uint64_t seed = 0;

    app.add_option("--data-dir", dataDir, "Folder for saved state and the log (default ~/.local/share/longhaul)");
    app.add_option("--scene", o.scene, "Scene to start in (a name from assets/scenes)");
    auto* headless
        = app.add_flag("--headless", o.headless, "No window, rendering or audio; frames run as fast as they can");
    auto* offscreen = app.add_flag("--offscreen", o.offscreen, "Render without a display server");
    // Giving both flags is a parse error.
    headless->excludes(offscreen);
    // A billion frames is over six months at 60 fps: more than any run needs.
    app.add_option("--frames", o.frames, "Stop after N frames")->check(NumberOption::WholeBetween(0, 1'000'000'000));
    app.add_option("--dt", o.dt, "Fixed frame time in seconds (default: measured; 1/60 with --headless)")
        ->check(NumberOption::Between(1e-5, 1.0));
    app.add_option("--screenshot", screenshot, "Write a PNG of the last frame to FILE");
    app.add_option("--dump-scene", dumpScene, "Write the scene tree as JSON to FILE after the last frame");
    app.add_flag("--dump-meshes", o.dumpMeshes, "The scene dump includes the colliders' vertices and triangles");
    app.add_flag("--print-state-hash", o.printStateHash,
        "Print a hash of the last frame's state (placements, velocities, random source) on stdout");
    auto* seedOption = app.add_option("--seed", seed, "Seed of the random source")->check(NumberOption::Unsigned());
    app.add_option("--width", o.width, "Window width in pixels")->check(NumberOption::WholeBetween(320, 16384));
    app.add_option("--height", o.height, "Window height in pixels")->check(NumberOption::WholeBetween(200, 16384));
    app.add_flag("--touch", o.touch, "Touch controls on the desktop (mouse as finger)");
    for (const std::shared_ptr<CommandLineGroup>& group : groups) {
        assert(group && "A command-line group is null; pass the game's groups made with std::make_shared.");
        // The group binds its own variables here; app.parse below fills them.
        group->AddOptions(*app.add_option_group(group->Heading(), group->Description()));
    }

    // Longhaul takes no arguments but options and their values. A stray word (an empty one, or
    // anything after "--") sends the command-line library round in circles for ever once option
    // groups exist, so each argument is accounted for before it parses.
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i] ? argv[i] : "";
        if (argument.size() < 2 || argument[0] != '-' || argument == "--")
            return tl::make_unexpected(fmt::format(
                "argument {} ('{}') is not an option, nor the value of one before it", i, argument));
        // "--dt=0.02" gives "--dt"; without an '=' the name is the whole argument, which is how
        // the size comparisons below tell the two forms apart.
        std::string name(argument.substr(0, argument.find('=')));
        // "--dt=" would take the next argument as its value behind our back.
        if (name.size() + 1 == argument.size())
            return tl::make_unexpected(fmt::format("'{}' has no value after its '='", argument));
        const CLI::Option* option = app.get_option_no_throw(name);
        if (!option) return tl::make_unexpected(fmt::format("'{}' is not an option of longhaul", name));
        // Its value is the next argument, whatever it holds ("--frames -1", "--sheet-dir ''").
        if (option->get_items_expected_min() > 0 && name.size() == argument.size()) ++i;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        result.helpText = app.help();
        return result;
    } catch (const CLI::ParseError& error) {
        return tl::make_unexpected(std::string(error.what()));
    }

    o.dataDir = dataDir;
    o.screenshot = screenshot;
    o.dumpScene = dumpScene;
    // Whether --seed was given is asked of the option, not of the value, so "--seed 0" is a real
    // seed and doesn't fall back to the clock.
    if (seedOption->count() > 0) o.seed = seed;
    // Zero here means that --dt was not given, since its range starts above zero.
    if (o.headless && o.dt == 0.0f) o.dt = 1.0f / 60.0f;
    for (const std::shared_ptr<CommandLineGroup>& group : groups)
        if (auto valid = group->Validate(o); !valid) return tl::make_unexpected(valid.error());
    o.commandLineGroups = std::move(groups);
    return result;
}

} // namespace engine
