#include "platform/app/CommandLine.h"

#include <cctype>
#include <cmath>

#include <CLI/CLI.hpp>

namespace engine {

namespace {
// Names become template paths ("Truck/<name>"): only what a template's own name may hold.
const CLI::Validator kPlainName(
    [](const std::string& name) -> std::string {
        if (name.empty()) return "a name is needed";
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '-' && c != '_')
                return "'" + name + "' is not a plain name (letters, digits, spaces, '-' and '_')";
        return {};
    },
    "NAME");
} // namespace

tl::expected<CommandLine::Result, std::string> CommandLine::Parse(int argc, const char* const* argv)
{
    Result result;
    AppOptions& o = result.options;
    CLI::App app { "Longhaul: drive a truck between nine cities, take cargo jobs, get paid.", "longhaul" };
    std::string dataDir, screenshot, dumpScene, remoteConfig, sheetDir;
    float hour = 0.0f;
    uint64_t seed = 0;

    app.add_option("--data-dir", dataDir, "Folder for saved state and the log (default ~/.local/share/longhaul)");
    app.add_option("--scene", o.scene, "Scene to start in (a name from assets/scenes)");
    auto* headless
        = app.add_flag("--headless", o.headless, "No window, rendering or audio; frames run as fast as they can");
    auto* offscreen = app.add_flag("--offscreen", o.offscreen, "Render without a display server");
    headless->excludes(offscreen);
    app.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    app.add_option("--dt", o.dt, "Fixed frame time in seconds (default: measured; 1/60 with --headless)")
        ->check(CLI::Range(1e-5f, 1.0f));
    app.add_option("--screenshot", screenshot, "Write a PNG of the last frame to FILE");
    app.add_option("--dump-scene", dumpScene, "Write the scene tree as JSON to FILE after the last frame");
    app.add_flag("--print-state-hash", o.printStateHash,
        "Print a hash of the last frame's state (placements, velocities, random source) on stdout");
    auto* seedOption = app.add_option("--seed", seed, "Seed of the random source");
    app.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(320, 16384));
    app.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(200, 16384));
    app.add_flag("--touch", o.touch, "Touch controls on the desktop (mouse as finger)");
    app.add_option("--remote-config", remoteConfig, "File standing in for the remote configuration")
        ->check(CLI::ExistingFile);
    app.add_option(
           "--truck", o.truck, "Truck a check scene places, the template Truck/NAME (none such: the scene's own)")
        ->check(kPlainName);
    app.add_option(
           "--trailer", o.trailer, "Trailer a check scene couples, the template Trailer/NAME (none such: no trailer)")
        ->check(kPlainName);
    app.add_option("--city", o.city, "City a check scene starts in, one of the nine (another: the scene's own)")
        ->check(kPlainName);
    auto* hourOption = app.add_option("--hour", hour, "Time of day a check scene starts at, 0 to 24 (13.5 is 13:30)")
                           ->check(CLI::Range(0.0f, 24.0f));
    auto* sheet = app.add_option("--sheet", o.sheet, "Contact sheet a check scene makes: rigs, yards or highway")
                      ->check(CLI::IsMember({ "rigs", "yards", "highway" }));
    sheet->excludes(headless);
    app.add_option("--sheet-dir", sheetDir, "Folder the contact sheets are written to (default /tmp/sheets)");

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
    o.remoteConfig = remoteConfig;
    if (!sheetDir.empty()) o.sheetDir = sheetDir;
    if (hourOption->count() > 0) {
        // The range check lets a NaN through (it compares false both ways).
        if (!std::isfinite(hour))
            return tl::make_unexpected(std::string("--hour: the time of day must be a number from 0 to 24"));
        o.hour = hour;
    }
    if (seedOption->count() > 0) o.seed = seed;
    if (o.headless && o.dt == 0.0f) o.dt = 1.0f / 60.0f;
    return result;
}

} // namespace engine
