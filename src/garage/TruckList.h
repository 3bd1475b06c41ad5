#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "garage/CatalogueImage.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace game {

/// The dealership on the garage page ("UI/SettingsPanel/Garage/Garage"): the truck and trailer
/// catalogue, sold for money and unlocked by driver level, and the switch to another owned truck
/// on the spot.
///
/// Below this object: "ScrollView/Viewport/Content" (the truck cards) and the detail panel
/// "Detail" ("Detail/Panel/Image", ".../Header/Balance", ".../Price/Value", ".../Price/Owned",
/// ".../Lvl", ".../Lvl/Text", ".../Hp/Value", ".../BuyButton", ".../DriveButton"). Beside it, on
/// the garage page: "Trailers/ScrollView/Viewport/Content" (the trailer cards) and the purchase
/// dialog "Buy" ("Buy/NeedMoney", "Buy/Sure", "Buy/Sure/Text", "Buy/Sure/Yes"). Cards are copies
/// of `sampleTruck` / `sampleTrailer` named after their entry.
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
    /// The page shown (the menu opened on it, or its tab chosen): the lists are brought up to date.
    void OnActivate() override;

    /// Shows the dealership scrolled to the top and builds both lists unless they were built at
    /// the player's present level; the cards' pictures are refreshed every time (they are
    /// rendered after the start).
    void SetList();
    /// Hides the dealership.
    void Close();
    /// Opens the detail panel of truck `Name`, with only its own buy and drive actions.
    void ShowDetail(std::string_view Name);
    /// The purchase of truck `Name`: asks first (`isSure` false), buys on the dialog's "Yes".
    /// Too little money shows the dialog's "NeedMoney" part and stores nothing.
    void Buy(std::string_view Name, bool isSure);
    /// The same for trailer `Name`, from its card.
    void BuyTrailer(std::string_view Name, bool isSure);
    /// Makes the owned truck `Name` the driven one, in place of the truck in the running scene; a
    /// coupled trailer is coupled to the new truck. Nothing happens for the truck already driven,
    /// a truck not owned or above the player's level, or a scene without its controller.
    void Drive(std::string_view Name);
    /// Closes one of the page's dialogs: "Detail" or "Buy" (their own close buttons).
    void CloseDialog(std::string_view which);
    /// The first truck, then trailer, named exactly `Name`; null when none is.
    const Truck* GetTruckByName(std::string_view Name) const;

private:
    void BuyEntry(const Truck& entry, bool isTrailer, bool isSure);
    void ReportCollection(bool trucks);
    void RefreshPictures();
    void ShowBalance();
    engine::GameObject* Page() const;
    engine::GameObject* TruckContent() const;
    engine::GameObject* TrailerContent() const;
};

} // namespace game
