#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "garage/CatalogueImage.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace game {

/// The dealership on the garage page ("UI/SettingsPanel/Garage/Garage"): the truck and trailer
/// catalogue, sold for money and unlocked by driver level.
class TruckList : public engine::Component {
public:
    /// One catalogue entry, for trucks and trailers alike.
    struct Truck {
        /// Template "Truck/<Name>" or "Trailer/<Name>", and the key of its ownership flag.
        std::string Name;
        float Price = 0.0f; ///< money
        int32_t Hp = 0; ///< engine power shown on the card, trucks only
        CatalogueImage Image; ///< sprite "Catalogue/<Name>"
        int32_t Level = 0; ///< driver level needed to buy or drive it

        void Reflect(engine::Reflector& r);
    };

    /// Trucks in display order.
    std::vector<Truck> Trucks;
    /// Trailers in display order; the job board draws from the first entries whose Level the
    /// player has, so this list is sorted by Level.
    std::vector<Truck> Trailers;
    engine::ObjRef<engine::GameObject> sampleTruck; ///< card template of a truck
    engine::ObjRef<engine::GameObject> sampleTrailer; ///< card template of a trailer
    engine::ObjRef<engine::GameObject> title; ///< page title

    bool isListSet = false; ///< the lists have been built at least once
    int32_t lastLevel = 0; ///< the player's level at the last build
    bool isNavTruckSet = false; ///< the menu display model has been built

    void Reflect(engine::Reflector& r) override;
};

} // namespace game
