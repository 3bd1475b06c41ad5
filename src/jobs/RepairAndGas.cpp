/*
 * Runs a station that sells either repairs or fuel through one shared dialog. The truck entering
 * opens the dialog, which quotes a price from the saved condition or fuel level and binds the pay
 * button to this station. Paying works the price out again, moves the money and ends in Restored,
 * as the rewarded path does without touching money. Restored refills the gauge and the saved
 * value, lifts the engine block where possible and shows a timed notice. Prefs holds the state
 * these steps share.
 */
#include "jobs/RepairAndGas.h"

#include <algorithm>
#include <cmath>

#include "data/Prefs.h"
#include "driving/DashboardButtons.h"
#include "jobs/ServiceMoney.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/time/Wait.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"

namespace game {

REGISTER_COMPONENT(RepairAndGas)
REGISTER_OPERATION(RepairAndGas, Payrepeir)
REGISTER_OPERATION(RepairAndGas, PayGas)
REGISTER_OPERATION(RepairAndGas, Repair)
REGISTER_OPERATION(RepairAndGas, Gas)
REGISTER_OPERATION(RepairAndGas, TruckRepir)
REGISTER_OPERATION(RepairAndGas, TruckGais)

engine::ObjRef<RepairAndGas> RepairAndGas::Instansh;

namespace {

using engine::GameObject;

// These paths are searched from the scene on each use, so they must match the scene's object
// names; most lookups that fail are passed over silently.
constexpr const char* kDialog = "UI/RepairGas";
constexpr const char* kDamageGauge = "UI/DashBoard/RPM/TruckDamage/Radial";
constexpr const char* kFuelGauge = "UI/DashBoard/Fuel/Radial";
constexpr const char* kWreckSign = "UI/DashBoard/RPM/TruckDamage/Wreck";
constexpr const char* kFuelOutSign = "UI/DashBoard/Fuel/FuelRunOut";
constexpr const char* kRepairNotice = "UI/DashBoard/RPM/TruckDamage/Message";
constexpr const char* kFuelNotice = "UI/DashBoard/Fuel/Message";
constexpr const char* kFreeOffer
    = " \r\n\r\n Alternatively you can watch an ad video for <color=#008000ff>free</color> ";

void SetText(const engine::Scene& scene, const std::string& path, const std::string& value)
{
    if (GameObject* label = scene.Find(path))
        if (auto* text = label->Get<engine::Text>()) text->text = value;
}

engine::Image* ImageAt(const engine::Scene& scene, const char* path)
{
    GameObject* object = scene.Find(path);
    return object ? object->Get<engine::Image>() : nullptr;
}

bool Showing(const engine::Scene& scene, const char* path)
{
    GameObject* object = scene.Find(path);
    return object && object->activeSelf();
}

void Hide(const engine::Scene& scene, const char* path)
{
    if (GameObject* object = scene.Find(path)) object->SetActive(false);
}

// A value that is no finite number counts as full, so it costs nothing; std::clamp alone would let
// a NaN through into the price.
float Share(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f; }

// Drops the fraction and raises negative amounts to 0, so 149.9 costs 149 and a price can never
// add money.
float Whole(float amount) { return std::max(0.0f, std::trunc(amount)); }

} // namespace

void RepairAndGas::Reflect(engine::Reflector& r)
{
    r.Field("Type", Type);
    r.Field("price", price);
    r.Field("hasEntered", hasEntered);
}

void RepairAndGas::OnCreate()
{
    // Later stations never replace the first.
    if (!Instansh) Instansh = this;
}

void RepairAndGas::OnDestroy()
{
    // Only the registered station clears the reference; another one being destroyed must leave it
    // alone. Once cleared, the next station created takes the place.
    if (Instansh == this) Instansh = nullptr;
}

float RepairAndGas::RepairCost(float condition, float factor)
{
    // A condition of 0.75 costs a quarter of factor × kFullRepair, cut to whole money.
    return Whole((1.0f - Share(condition)) * (factor * kFullRepair));
}

float RepairAndGas::FuelCost(float fuel, float factor) { return Whole((1.0f - Share(fuel)) * (factor * kFullTank)); }

int RepairAndGas::Litres(float cost, float factor, float fuel)
{
    // Worked back from the price already cut to whole money, so the dialog's two figures agree: a
    // cost of 101 at factor 2 shows 50 litres. A factor of 0 or less cannot be divided by
    // usefully, so the missing share of the tank is used instead.
    if (factor > 0.0f) return static_cast<int>(cost / factor);
    return static_cast<int>((1.0f - Share(fuel)) * kFullTank);
}

void RepairAndGas::OnTriggerEnter(engine::Collider& other)
{
    // The flag lets the dialog open once per visit, even if the truck causes several enter events.
    if (hasEntered || !other.gameObject().CompareTag("PlayerTraffic")) return;
    hasEntered = true;
    OpenDialog();
}

void RepairAndGas::OnTriggerExit(engine::Collider& other)
{
    // Only the truck leaving closes it: traffic passing the pump leaves the driver's dialog be.
    if (!other.gameObject().CompareTag("PlayerTraffic")) return;
    hasEntered = false;
    Hide(*gameObject().GetScene(), kDialog);
}

void RepairAndGas::OpenDialog()
{
    engine::Scene& scene = *gameObject().GetScene();
    GameObject* dialog = scene.Find(kDialog);
    GameObject* pay = scene.Find(std::string(kDialog) + "/Bg/Pay");
    GameObject* watch = scene.Find(std::string(kDialog) + "/Bg/Watch");
    // Tested before anything is shown, so a dialog without its buttons never opens. hasEntered is
    // already set by then, so the next attempt comes only after the truck has left and returned.
    if (!dialog || !pay || !watch) {
        engine::Log::Warn(
            "stations: '{}' with 'Bg/Pay' and 'Bg/Watch' is missing; {} offers nothing", kDialog, gameObject().Path());
        return;
    }
    dialog->SetActive(true);
    const bool repair = IsRepairShop();
    // The dialog is the road assistance's too: the station shows what it sells.
    if (GameObject* icon = dialog->Find("Bg/Icon"))
        if (auto* image = icon->Get<engine::Image>())
            image->sprite = engine::Sprites::Get(repair ? "GaugeTruck" : "GaugeFuelPump");
    if (auto* button = pay->Get<engine::Button>()) {
        // Other stations bind the same button. Without clearing, a press would also run the
        // handler of the station visited before and charge for its service too.
        button->onClick.Clear();
        button->onClick.Add(*this, [this, repair] { repair ? Payrepeir() : PayGas(); });
    }
    // No ad coordinator can show a rewarded video in this build: the offer stays visible but
    // disabled, so a tap can neither grant for free nor seem to do nothing.
    if (auto* button = watch->Get<engine::Button>()) {
        button->onClick.Clear();
        button->SetInteractable(false);
    }
    SetText(scene, std::string(kDialog) + "/Bg/Watch/Text", "Watch Video");
    if (GameObject* label = watch->Find("Text"))
        if (auto* text = label->Get<engine::Text>()) text->color.a = 0.45f;

    std::string cost;
    if (repair) {
        cost = ServiceMoney(RepairCost(Prefs::TruckDamage, price));
        SetText(scene, std::string(kDialog) + "/Bg/Text",
            "Do you want to repair truck? It will cost " + cost + kFreeOffer + "repair");
    } else {
        // The gauge holds the current level, so it is written back to the saved value before
        // pricing; PayGas later charges from that saved value. Without a gauge the saved value
        // stands.
        if (engine::Image* gauge = ImageAt(scene, kFuelGauge)) Prefs::Fuel = gauge->fillAmount();
        float amount = FuelCost(Prefs::Fuel, price);
        cost = ServiceMoney(amount);
        SetText(scene, std::string(kDialog) + "/Bg/Text",
            "Do you want to refill your truck?\n\n Fuel Needed : " + std::to_string(Litres(amount, price, Prefs::Fuel))
                + " L\nTotal Cost : " + cost + kFreeOffer + "fuel");
    }
    SetText(scene, std::string(kDialog) + "/Bg/Pay/Text", "Pay " + cost);
}

void RepairAndGas::Payrepeir()
{
    // Worked out at the moment of payment rather than taken from the dialog's text, so it follows
    // the current condition.
    const float cost = RepairCost(Prefs::TruckDamage, price);
    // Too little money leaves everything unchanged and the dialog open; exactly enough is
    // accepted. An undamaged truck costs 0 and still passes through Restored.
    if (Prefs::Money < cost) return;
    Prefs::Money = Prefs::Money - cost;
    Prefs::MoneySpent = Prefs::MoneySpent + cost;
    Restored(true);
}

void RepairAndGas::PayGas()
{
    // Relies on OpenDialog having copied the gauge into Prefs::Fuel; the gauge itself is not read
    // again here.
    const float cost = FuelCost(Prefs::Fuel, price);
    if (Prefs::Money < cost) return;
    Prefs::Money = Prefs::Money - cost;
    Prefs::MoneySpent = Prefs::MoneySpent + cost;
    Restored(false);
}

void RepairAndGas::Repair(bool isRewarded)
{
    if (!isRewarded) {
        engine::Log::Info("stations: a repair without payment is given only for a completed video");
        return;
    }
    // Shares the ending of the paid path but leaves Money and MoneySpent as they are.
    Restored(true);
}

void RepairAndGas::Gas(bool isRewarded)
{
    if (!isRewarded) {
        engine::Log::Info("stations: a fill-up without payment is given only for a completed video");
        return;
    }
    Restored(false);
}

void RepairAndGas::TruckRepir() { Repair(true); }

void RepairAndGas::TruckGais() { Gas(true); }

void RepairAndGas::Restored(bool repair)
{
    // Each scene object is optional here: a missing gauge, sign or notice skips only its own part,
    // and the saved value is set to full regardless.
    engine::Scene& scene = *gameObject().GetScene();
    if (engine::Image* gauge = ImageAt(scene, repair ? kDamageGauge : kFuelGauge)) gauge->SetFillAmount(1.0f);
    Hide(scene, kDialog);
    if (repair)
        Prefs::TruckDamage = 1.0f;
    else
        Prefs::Fuel = 1.0f;
    // A wrecked or dry truck brought here is whole again: its sign goes and the engine may be
    // started, unless the other trouble still holds it.
    Hide(scene, repair ? kWreckSign : kFuelOutSign);
    // One flag stands for both troubles, so the other sign decides: after a repair with the fuel
    // sign still showing, the flag stays set and the truck needs fuel first.
    if (DashboardButtons* buttons = DashboardButtons::Of(scene))
        if (!Showing(scene, repair ? kFuelOutSign : kWreckSign)) buttons->isWreckOrFuelOut = false;

    const char* noticePath = repair ? kRepairNotice : kFuelNotice;
    if (GameObject* notice = scene.Find(noticePath)) {
        // The text is written before the notice is switched on, so it does not appear with old
        // wording.
        SetText(scene, std::string(noticePath) + "/Image/Text", repair ? "Truck\r\nRepaired!" : "Truck\r\nRefilled!");
        notice->SetActive(true);
        StartRoutine(HideMessage(repair ? "Repair" : "Gas"));
    }
}

// The type is taken by value because the routine outlives the call: the caller's temporary string
// is gone by the time the wait ends, while the copy lives in the routine.
engine::Routine RepairAndGas::HideMessage(std::string type)
{
    co_await engine::Wait(kNoticeSeconds);
    // The notice is found again after the wait instead of keeping a pointer that may no longer be
    // valid. Any type other than "Repair" hides the fuel notice.
    Hide(*gameObject().GetScene(), type == "Repair" ? kRepairNotice : kFuelNotice);
}

} // namespace game
