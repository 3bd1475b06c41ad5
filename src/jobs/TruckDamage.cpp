/*
 * Turns collisions into wear on either the truck or its cargo and shows the matching notices.
 * OnContactBegin filters contacts and sends the impact speed to WearCargo or WearTruck, depending
 * on isTrailer. The truck's condition lives in the fill of the gauge image and is copied to Prefs
 * after each hit, while the cargo's lives in Prefs alone. Both count down as damage grows.
 * Routines end the contact cooldown and take the timed notices away.
 */
#include "jobs/TruckDamage.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "data/Prefs.h"
#include "driving/DashboardButtons.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/time/Wait.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TruckController.h"

namespace game {

REGISTER_COMPONENT(TruckDamage)

namespace {

constexpr const char* kEngineWarning = "Engine needs to be repaired!";

void Show(engine::GameObject* object, bool shown)
{
    if (object) object->SetActive(shown);
}

} // namespace

void TruckDamage::Reflect(engine::Reflector& r)
{
    r.Field("isTrailer", isTrailer);
    r.Field("damage", damage);
    r.Field("layer", layer);
    r.Field("getDamage", getDamage);
    r.Field("isRescueShowing", isRescueShowing);
    r.Field("messageShown", messageShown);
}

void TruckDamage::OnStart()
{
    engine::Scene& scene = *gameObject().GetScene();
    // Without the UI or the gauge object, `damage` keeps the value it had; WearTruck copes with an
    // empty one.
    if (scene.Find("UI"))
        if (engine::GameObject* gauge = scene.Find(kGaugePath)) damage = gauge->Get<engine::Image>();
    layer = engine::Layers::NameToLayer("Road");
}

// A remainder at or below the threshold becomes exactly 0, which lets WearTruck test for a wreck
// with == 0.0f.
float TruckDamage::WornTruck(float condition, float speed)
{
    float worn = condition - speed / kTruckWear;
    return worn > kWreckedAtOrBelow ? worn : 0.0f;
}

void TruckDamage::OnContactBegin(const engine::Contact& contact)
{
    if (!getDamage || OwnPart(contact)) return;
    // Closed before the road and speed checks, so any foreign contact starts the cooldown, and one
    // crash touching several colliders wears only once.
    getDamage = false;
    StartRoutine(Cooldown());
    // Landing on the road after a jump does no harm, though the cooldown has begun.
    if (contact.collider && contact.gameObject().Layer() == layer) return;
    const float speed = glm::length(contact.relativeVelocity);
    if (!std::isfinite(speed)) return;
    if (isTrailer)
        WearCargo(speed);
    else
        WearTruck(speed);
}

// Walks up from the object that was hit, so parts at any depth below this one count as its own. A
// contact without a collider cannot be placed and counts as foreign.
bool TruckDamage::OwnPart(const engine::Contact& contact) const
{
    if (!contact.collider) return false;
    for (const engine::GameObject* up = &contact.gameObject(); up; up = up->Parent())
        if (up == &gameObject()) return true;
    return false;
}

engine::Routine TruckDamage::Cooldown()
{
    co_await engine::Wait(kCooldownSeconds);
    getDamage = true;
}

void TruckDamage::WearCargo(float speed)
{
    if (speed <= kCargoThreshold) return;
    Prefs::TrailerDamage = Prefs::TrailerDamage - speed / kCargoWear;
    // A second hit during the notice drops the old routine, so its timer cannot hide the new text
    // early. The new routine also brings back "CurrentJob" at its end.
    StopRoutine(cargoNotice);
    cargoNotice = StartRoutine(CargoNotice());
}

engine::Routine TruckDamage::CargoNotice()
{
    engine::Scene& scene = *gameObject().GetScene();
    engine::GameObject* line = scene.Find(kJobLinePath);
    engine::GameObject* notice = line ? line->Find("CargoDamage") : nullptr;
    if (!notice) {
        engine::Log::Warn("damage: no cargo notice '{}/CargoDamage' to show", kJobLinePath);
        co_return;
    }
    if (auto* text = notice->Get<engine::Text>()) {
        // As the job board counts it: the whole per cent lost, never past all of it.
        int lost = std::clamp(100 - static_cast<int>(std::floor(Prefs::TrailerDamage.Get() * 100.0f)), 0, 100);
        text->text = fmt::format("Cargo damaged! {} % damage", lost);
    }
    notice->SetActive(true);
    Show(line->Find("CurrentJob"), false);
    co_await engine::Wait(kCargoNoticeSeconds);
    // Looked up afresh, because the objects found before the wait may be gone by now.
    if (engine::GameObject* still = scene.Find(kJobLinePath)) {
        Show(still->Find("CargoDamage"), false);
        Show(still->Find("CurrentJob"), true);
    }
}

void TruckDamage::WearTruck(float speed)
{
    engine::Image* gauge = damage.get();
    if (!gauge) {
        if (!missingGaugeReported)
            engine::Log::Warn(
                "damage: {}: no condition ring '{}'; contacts do not wear the truck", gameObject().Name(), kGaugePath);
        missingGaugeReported = true;
        return;
    }
    // A repaired truck is wrecked and warned again: the flags belong to one run of wear.
    if (gauge->fillAmount() > 0.0f) isRescueShowing = false;
    if (gauge->fillAmount() >= kWarnBelow) messageShown = false;

    gauge->SetFillAmount(WornTruck(gauge->fillAmount(), speed));
    // Read back from the gauge, so the saved condition is what the image really holds.
    Prefs::TruckDamage = gauge->fillAmount();
    if (gauge->fillAmount() == 0.0f && !isRescueShowing) {
        isRescueShowing = true;
        Wreck();
    }
    // Checked after the wreck, so a hit that goes straight to 0 finds the wreck sign up and shows
    // no engine warning.
    if (!messageShown && gauge->fillAmount() < kWarnBelow) ShowEngineMessage();
}

engine::GameObject* TruckDamage::GaugeSibling(const char* name) const
{
    engine::Image* gauge = damage.get();
    engine::GameObject* ring = gauge ? gauge->gameObject().Parent() : nullptr;
    return ring ? ring->Find(name) : nullptr;
}

void TruckDamage::Wreck()
{
    // The stopped routine can no longer hide the message, so that is done here at once.
    StopRoutine(engineNotice);
    Show(GaugeSibling("Message"), false);
    if (engine::GameObject* sign = GaugeSibling("Wreck"))
        sign->SetActive(true);
    else
        engine::Log::Warn("damage: no wreck sign beside '{}'", kGaugePath);
    // The call is named for both killing and starting, so it is made only while the engine runs.
    if (auto* controller = gameObject().Get<engine::TruckController>(); controller && controller->engineRunning)
        controller->KillOrStartEngine();
    if (DashboardButtons* buttons = DashboardButtons::Of(*gameObject().GetScene())) buttons->isWreckOrFuelOut = true;
}

void TruckDamage::ShowEngineMessage()
{
    if (engine::GameObject* sign = GaugeSibling("Wreck"); sign && sign->activeSelf()) return;
    engine::GameObject* message = GaugeSibling("Message");
    if (!message) {
        engine::Log::Warn("damage: no engine warning 'Message' beside '{}'", kGaugePath);
        // Marked as shown all the same, so the missing object is not logged again at each further
        // hit below the warning level.
        messageShown = true;
        return;
    }
    if (engine::GameObject* label = message->Find("Image/Text"))
        if (auto* text = label->Get<engine::Text>()) text->text = kEngineWarning;
    message->SetActive(true);
    StopRoutine(engineNotice);
    engineNotice = StartRoutine(HideEngineMessage());
    messageShown = true;
}

engine::Routine TruckDamage::HideEngineMessage()
{
    co_await engine::Wait(kEngineNoticeSeconds);
    Show(GaugeSibling("Message"), false);
}

} // namespace game
