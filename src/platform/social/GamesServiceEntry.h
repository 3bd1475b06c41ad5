#pragma once

#include <string>

namespace engine {

/// One achievement or leaderboard the games service knows. The game reports under the
/// deployment's service id on Android and under the plain id everywhere else; the service
/// answers to either.
struct GamesServiceEntry {
    std::string plainId; ///< "ontheroad"; the stand-in's own id, and the one used off Android
    std::string serviceId; ///< the id the deployment's games-service project gave it
    std::string title; ///< shown on the service's screens
    std::string description;
};

} // namespace engine
