#pragma once

#include <cstdint>
#include <vector>

#include "data/Custom.h"
#include "platform/scene/Component.h"

namespace game {

/// City zone "Areas/Cities/<city>": a box trigger that tells the game which city the truck is
/// in, and lists the destinations the city's job board offers.
class SetCity : public engine::Component {
public:
    /// One destination of the city's job board.
    struct Job {
        Custom::Cities City = Custom::Cities::Toronto;
        int32_t Km = 0; ///< road distance shown and paid for, above 0
    };

    /// Destinations in board order; the board shuffles this array in place.
    std::vector<Job> jobs;

    /// `jobs` reads and writes cities by name; entries naming no city, or with a Km of 0 or
    /// less, are dropped with one log line each.
    void Reflect(engine::Reflector& r) override;
    /// The truck (a collider tagged "Player") entering makes this the current city
    /// (Prefs::CurrentCity = the zone's name); leaving empties it.
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

} // namespace game
