/*
 * Offers the job board when the truck's traffic body enters the point. Entering either shows the
 * prompt at once or, while the drive has not started, sets promptWaiting so that a later stay
 * event shows it. The prompt's Yes button leads to ShowList, which opens the menu on the job page,
 * builds the list and selects its first job. Leaving resets both flags and hides the prompt.
 */
#include "jobs/OpenJobList.h"

#include "data/Prefs.h"
#include "driving/Init.h"
#include "jobs/JobList.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"

namespace game {

REGISTER_COMPONENT(OpenJobList)
REGISTER_OPERATION(OpenJobList, ShowList)

void OpenJobList::Reflect(engine::Reflector& r) { r.Field("hasEntered", hasEntered); }

void OpenJobList::OnTriggerEnter(engine::Collider& other)
{
    // A job running keeps the point hidden; checked too in case a trigger fires before that.
    if (hasEntered || promptWaiting || !other.gameObject().CompareTag("PlayerTraffic") || Prefs::Job::JobID != 0)
        return;
    if (!DriveStarted()) {
        promptWaiting = true;
        return;
    }
    ShowPrompt();
}

void OpenJobList::OnTriggerStay(engine::Collider& other)
{
    // Stay events repeat while the truck stands here, so promptWaiting is cleared before the
    // prompt is shown and the job id is tested again, as it may have changed during the wait.
    if (!promptWaiting || !other.gameObject().CompareTag("PlayerTraffic") || !DriveStarted()) return;
    promptWaiting = false;
    if (Prefs::Job::JobID == 0) ShowPrompt();
}

void OpenJobList::OnTriggerExit(engine::Collider& other)
{
    if (!other.gameObject().CompareTag("PlayerTraffic")) return;
    hasEntered = false;
    promptWaiting = false;
    if (engine::GameObject* prompt = gameObject().GetScene()->Find("UI/ShowJobList")) prompt->SetActive(false);
}

bool OpenJobList::DriveStarted() const
{
    // A scene without an Init, or one whose startAnimate is off, counts as started; otherwise the
    // prompt would wait for a camera change that does not come.
    const Init* init = Init::Of(*gameObject().GetScene());
    return !init || !init->startAnimate || init->isCamActivated;
}

void OpenJobList::ShowPrompt()
{
    // Set before the prompt is looked up, so the fallback that opens the board directly also
    // happens once per visit.
    hasEntered = true;
    engine::Scene& scene = *gameObject().GetScene();
    engine::GameObject* prompt = scene.Find("UI/ShowJobList");
    if (!prompt) {
        engine::Log::Warn("jobs: no prompt 'UI/ShowJobList'; the job board opens straight away");
        ShowList();
        return;
    }
    prompt->SetActive(true);
    if (engine::GameObject* yes = prompt->Find("Bg/Yes"))
        if (auto* button = yes->Get<engine::Button>()) {
            // The prompt belongs to the scene, not to this point: without clearing, handlers of
            // earlier visits or other points would run as well.
            button->onClick.Clear();
            button->onClick.Add(*this, [this] { ShowList(); });
        }
}

void OpenJobList::ShowList()
{
    engine::Scene& scene = *gameObject().GetScene();
    engine::GameObject* menu = scene.Find("UI/SettingsPanel");
    engine::GameObject* page = scene.Find("UI/SettingsPanel/Navigation");
    JobList* board = page ? page->Get<JobList>() : nullptr;
    if (!menu || !board) {
        engine::Log::Warn("jobs: no job board at 'UI/SettingsPanel/Navigation'");
        return;
    }
    // Opening the menu panel is what stops the game and shows the menu.
    board->refreshedTime = 0;
    for (const char* other : { "Settings", "Controls", "Garage" })
        if (engine::GameObject* o = menu->Find(other)) o->SetActive(false);
    page->SetActive(true);
    menu->SetActive(true);
    // The list is built before job 1, its first place, is selected; selecting first would act on
    // the previous list.
    board->SetList();
    board->ShowJob(1, false);
    if (engine::GameObject* prompt = scene.Find("UI/ShowJobList")) prompt->SetActive(false);
}

} // namespace game
