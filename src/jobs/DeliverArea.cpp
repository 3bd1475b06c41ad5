/*
 * Reacts to the driven truck entering and leaving a city's delivery area, comparing the object's
 * own name with the cities of the current job. Entering the destination with the trailer coupled
 * shows the park button and binds it to JobFunctions::AutoPark; leaving hides the park panel and
 * unbinds the button. Leaving the pick-up city without the trailer turns on the arrow that points
 * to it. The job and the coupling state are read from Prefs on each event.
 */
#include "jobs/DeliverArea.h"

#include "data/Prefs.h"
#include "driving/PointerArrow.h"
#include "jobs/JobFunctions.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/RevealAnimation.h"
#include "platform/vehicle/TruckController.h"

namespace game {

REGISTER_COMPONENT(DeliverArea)

using engine::GameObject;

namespace {

JobFunctions* PanelOf(engine::Scene& scene)
{
    // The shared reference is set in the panel's OnCreate, which may not have run while the panel
    // is still hidden, so the scene is searched as a second way.
    if (JobFunctions* first = JobFunctions::instansh.get()) return first;
    GameObject* panel = scene.Find("UI/JobDone");
    return panel ? panel->Get<JobFunctions>() : nullptr;
}

} // namespace

bool DeliverArea::IsTruck(const engine::Collider& other)
{
    const GameObject* parent = other.gameObject().Parent();
    return parent && parent->CompareTag("Player") && other.gameObject().GetInParents<engine::TruckController>();
}

void DeliverArea::OnTriggerEnter(engine::Collider& other)
{
    if (!IsTruck(other)) return;
    engine::Scene& scene = *gameObject().GetScene();
    // The arrow goes off in whichever area the truck enters, before the job is looked at.
    if (GameObject* arrow = scene.Find("Truck/Arrow")) arrow->SetActive(false);
    if (Prefs::Job::JobID == 0 || Prefs::Job::To != gameObject().Name() || !Prefs::IsTrailerContacted) return;
    JobFunctions* panel = PanelOf(scene);
    if (!panel) {
        engine::Log::Warn("jobs: UI/JobDone has no JobFunctions; no park button at {}", gameObject().Name());
        return;
    }
    panel->ShowParkUi("button");
    if (GameObject* park = scene.Find("UI/Autopark/Bg"))
        if (engine::RevealAnimation* reveal = park->Get<engine::RevealAnimation>()) reveal->Play();
    BindParkButton(true);
}

void DeliverArea::OnTriggerExit(engine::Collider& other)
{
    if (!IsTruck(other) || Prefs::Job::JobID == 0) return;
    engine::Scene& scene = *gameObject().GetScene();
    // Until the trailer is coupled only the pick-up city matters, and leaving its area is the
    // moment to show the way to the trailer.
    if (!Prefs::IsTrailerContacted) {
        if (Prefs::Job::From != gameObject().Name()) return;
        GameObject* arrow = scene.Find("Truck/Arrow");
        PointerArrow* pointer = arrow ? arrow->Get<PointerArrow>() : nullptr;
        GameObject* trailer = scene.FindWithTag("Trailer");
        // The collider's parent is the truck itself.
        GameObject* head = other.gameObject().Parent()->Find("Chassis/Head");
        if (!pointer || !trailer) {
            engine::Log::Info("jobs: no guide arrow or no waiting trailer; the way to the trailer is not shown");
            return;
        }
        pointer->Set(&trailer->transform(), head ? &head->transform() : nullptr);
        arrow->SetActive(true);
        return;
    }
    if (GameObject* park = scene.Find("UI/Autopark")) park->SetActive(false);
    BindParkButton(false);
}

void DeliverArea::BindParkButton(bool bind)
{
    GameObject* object = gameObject().GetScene()->Find("UI/Autopark/Bg/Button");
    engine::Button* button = object ? object->Get<engine::Button>() : nullptr;
    if (!button) {
        if (bind) engine::Log::Warn("jobs: UI/Autopark/Bg/Button is missing; the truck cannot be parked by button");
        return;
    }
    // One action at a time, however often the truck drives in and out.
    if (parkButtonAction != 0) button->onClick.Remove(parkButtonAction);
    // Cleared before the early return below, so an unbound area does not keep the id of a removed
    // action.
    parkButtonAction = 0;
    if (!bind) return;
    // The panel is looked up at each press and not captured, so the action does not hold on to a
    // panel destroyed since. The argument true marks parking by button, for which the result shows
    // "-" as the parking bonus.
    parkButtonAction = button->onClick.Add(*this, [this] {
        if (JobFunctions* panel = PanelOf(*gameObject().GetScene())) panel->AutoPark(true);
    });
}

} // namespace game
