/*
 * Turns the driving options of the command line into the WorldDriveOptions the drive check reads.
 * AddOptions ties each option to `parsed`, Validate then judges what the options' own checks let
 * through, and Apply copies the result into the context. The options hold references to this
 * object, so it must outlive the parsing. The help texts are built from the game's own name lists
 * and follow them when they change.
 */
#include "checks/world/WorldDriveCommandLine.h"

#include <cctype>
#include <cmath>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "checks/world/RouteAutodrive.h"
#include "checks/world/WorldDrive.h"
#include "data/Custom.h"
#include "platform/app/AppOptions.h"
#include "platform/app/NumberOption.h"
#include "platform/context/Context.h"
#include "platform/context/ContextScope.h"

namespace checks {

using game::Custom;

namespace {

// Names become template paths ("Truck/<name>"): only what a template's own name may hold.
const CLI::Validator kPlainName(
    [](const std::string& name) -> std::string {
        // For CLI11 an empty result means the value is accepted and other text is the error shown.
        // Letting no slash or dot through keeps a name from reaching into another template folder.
        if (name.empty()) return "a name is needed";
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '-' && c != '_')
                return "'" + name + "' is not a plain name (letters, digits, spaces, '-' and '_')";
        return {};
    },
    "NAME");

/// "Renault, Daf, ...", a name with a space in quotes ('Refrigerated ' ends in one).
template <class Names> std::string Listed(const Names& names)
{
    std::string text;
    for (std::string_view name : names) {
        if (!text.empty()) text += ", ";
        text += name.find(' ') == std::string_view::npos ? std::string(name) : fmt::format("'{}'", name);
    }
    return text;
}

// The cities are enum values, so their names are gathered first to give Listed something it can
// walk.
std::string CityNames()
{
    std::vector<std::string_view> names;
    for (Custom::Cities city : Custom::kAllCities)
        names.push_back(Custom::CityName(city));
    return Listed(names);
}

} // namespace

std::string WorldDriveCommandLine::Description() const
{
    return "What the drive check (--scene WorldDrive) and its contact sheets arrange, and the game scene's autodrive";
}

void WorldDriveCommandLine::AddOptions(CLI::App& group)
{
    // The check looks at spelling only. An unknown name such as 'Foo' passes here, and WorldDrive
    // later warns and takes its default.
    group
        .add_option("--truck", parsed.truck,
            fmt::format("Truck to drive: {} (any other: {})", Listed(Custom::kTruckNames), WorldDrive::kDefaultTruck))
        ->check(kPlainName);
    group
        .add_option("--trailer", parsed.trailer,
            fmt::format("Trailer to couple: {} (any other: none)", Listed(Custom::kTrailerNames)))
        ->check(kPlainName);
    group
        .add_option("--city", parsed.city,
            fmt::format("City to start in: {} (any other: {})", CityNames(), WorldDrive::kDefaultCity))
        ->check(kPlainName);
    // The callback runs only when the option is given, so without it `parsed.hour` stays empty and
    // the scene's hour holds.
    group
        .add_option_function<float>(
            "--hour", [this](float hour) { parsed.hour = hour; }, "Time of day to start at, 0 to 24 (13.5 is 13:30)")
        ->check(engine::NumberOption::Between(0.0, 24.0));
    group.add_option("--sheet", parsed.sheet, "Contact sheet to make and quit: rigs, yards or highway")
        ->check(CLI::IsMember({ "rigs", "yards", "highway" }));
    group.add_option_function<std::string>(
        "--sheet-dir",
        [this](const std::string& folder) {
            // An empty folder keeps the default instead of clearing it.
            if (!folder.empty()) parsed.sheetDir = folder;
        },
        "Folder the contact sheets are written to (default /tmp/sheets)");
    group.add_flag("--follow-route", parsed.followRoute,
        "In the game scene, drive a job's route by itself once the trailer is coupled, until W, S, A, D or Space "
        "is pressed or the destination is reached");
}

// Returns the message of the first rule broken, or an empty expected when the options can be used
// together.
tl::expected<void, std::string> WorldDriveCommandLine::Validate(const engine::AppOptions& options) const
{
    // The range check lets a NaN through (it compares false both ways).
    if (parsed.hour && !std::isfinite(*parsed.hour))
        return tl::make_unexpected(std::string("--hour: the time of day must be a number from 0 to 24"));
    if (!parsed.sheet.empty() && options.headless)
        return tl::make_unexpected(
            std::string("--sheet needs pictures: run it --offscreen or in a window, not --headless"));
    return {};
}

void WorldDriveCommandLine::Apply(engine::Context& context) const
{
    // The slot is replaced whole, even when no driving option was given.
    context.Get<WorldDriveOptions>() = parsed;
    if (!parsed.followRoute) return;
    // Install takes no context argument, so the scope makes this one current for the call and must
    // stay alive until it returns.
    engine::ContextScope scope(context);
    RouteAutodrive::Install();
}

} // namespace checks
