#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/time/Routine.h"

namespace game {

/// Service station: a trigger volume on the map that is a repair shop or a fuel pump. The
/// truck driving in opens the dialog "UI/RepairGas" with the price of a full repair (or a full
/// tank) from the station's price factor and what is missing; paying restores the truck (or
/// fills the tank). A rewarded video stands in for the money only where an ad coordinator can
/// show one; without one the video button is disabled and nothing is given away.
class RepairAndGas : public engine::Component {
public:
    static constexpr float kFullRepair = 500.0f; ///< money for a whole repair at price factor 1
    static constexpr float kFullTank = 800.0f; ///< litres in a full tank
    static constexpr float kNoticeSeconds = 3.0f;

    /// "Repair" makes a repair shop; any other text a fuel pump.
    std::string Type;
    /// Price factor: a full repair costs price × 500, a litre of fuel costs price.
    float price = 1.0f;
    /// The station's dialog is open.
    bool hasEntered = false;

    /// The first station created; the repair and fuel reward actions run on it.
    static engine::ObjRef<RepairAndGas> Instansh;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    /// The dialog's pay button at a repair shop: a full repair when the money is there.
    void Payrepeir();
    /// The dialog's pay button at a fuel pump: a full tank when the money is there.
    void PayGas();
    /// Restores the truck (fills the tank); only `isRewarded` true does anything: it is the
    /// free service a completed rewarded video grants.
    void Repair(bool isRewarded);
    void Gas(bool isRewarded);
    /// The reward actions for "TruckRepir" and "TruckGais".
    void TruckRepir();
    void TruckGais();
    /// After 3 s hides the repair notice ("Repair") or the fuel notice (any other type).
    engine::Routine HideMessage(std::string type);

    bool IsRepairShop() const { return Type == "Repair"; }

    /// Whole money a repair costs from condition `condition` (0..1) at price factor `factor`,
    /// cut towards zero; never below 0.
    static float RepairCost(float condition, float factor);
    /// Whole money a fill-up costs from the tank share `fuel` (0..1) at `factor` a litre.
    static float FuelCost(float fuel, float factor);
    /// Whole litres `cost` buys at `factor` a litre; a free pump counts the litres it gives.
    static int Litres(float cost, float factor, float fuel);

private:
    void OpenDialog();
    void Restored(bool repair);
};

} // namespace game
