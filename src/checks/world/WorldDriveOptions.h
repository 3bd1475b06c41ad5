#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace checks {

/// What the command line asked the drive check and its contact sheets to arrange, kept for the
/// run in a slot of its context. An empty choice leaves the scene's own.
struct WorldDriveOptions {
    std::string truck; ///< the template "Truck/<truck>", a truck of the catalogue
    std::string trailer; ///< the template "Trailer/<trailer>" coupled behind, a trailer of the catalogue
    std::string city; ///< one of the nine
    std::optional<float> hour; ///< time of day at the start, 0..24
    std::string sheet; ///< contact sheet to make: "rigs", "yards" or "highway"; empty: none
    std::filesystem::path sheetDir { "/tmp/sheets" }; ///< folder the contact sheets are written to
    bool followRoute = false; ///< a computer drives a coupled job's route until the player takes over
};

} // namespace checks
