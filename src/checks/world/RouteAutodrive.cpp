/*
 * Hands the player's truck to a RouteFollower while a coupled job is on, and takes it back.
 * OnInput has two states: with a follower it only looks for a reason to let go, without one it
 * looks for a job not yet driven and calls Start. This component lives in the kept scene, while
 * Start puts the follower and the notice into the active game scene, so both are held through
 * ObjRef. Start sets jobDriven and LetGo leaves it alone, which keeps a job from being taken over
 * twice.
 */
#include "checks/world/RouteAutodrive.h"

#include <memory>

#include <SDL2/SDL_keycode.h>
#include <nlohmann/json.hpp>

#include "checks/world/RouteFollower.h"
#include "data/Prefs.h"
#include "driving/Init.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TruckController.h"

namespace checks {

REGISTER_COMPONENT(RouteAutodrive)

namespace {

constexpr SDL_Keycode kTakeOverKeys[] = { SDLK_w, SDLK_s, SDLK_a, SDLK_d, SDLK_SPACE };

// A dark strip at the top of the screen, under the route's distance ring.
const char* const kNoticeDocument = R"json({
  "name": "Autodrive",
  "components": [
    {"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
     "anchoredPosition": [0, -142], "sizeDelta": [640, 40]},
    {"type": "Image", "color": [0.06, 0.08, 0.11, 0.78], "sprite": "RoundedPanel", "imageType": "Sliced",
     "raycastTarget": false}
  ],
  "children": [
    {"name": "Text", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
       "anchoredPosition": [0, 0], "sizeDelta": [-16, 0]},
      {"type": "Text", "text": "", "fontSize": 22, "color": [1, 0.85, 0.3, 1], "alignment": "MiddleCenter",
       "raycastTarget": false}
    ]}
  ]
})json";

} // namespace

void RouteAutodrive::Install()
{
    engine::Scene& kept = engine::SceneManager::Kept();
    // A second call finds the component already in the kept scene and adds nothing.
    if (kept.FindOfType<RouteAutodrive>()) return;
    kept.CreateObject("RouteAutodrive")->Add<RouteAutodrive>();
    engine::Log::Info("checks: --follow-route: the truck drives itself along a job's route once it is coupled");
}

bool RouteAutodrive::Driving() const { return follower.get() != nullptr; }

void RouteAutodrive::OnInput()
{
    engine::Scene* scene = engine::SceneManager::Active();
    if (Driving()) {
        bool pressed = false;
        for (SDL_Keycode key : kTakeOverKeys)
            pressed = pressed || engine::Input::GetKey(key);
        // A job counts as over when its id is back to 0 or its trailer is no longer coupled, the
        // reverse of the conditions that let Start run.
        const bool jobOver = game::Prefs::Job::JobID == 0 || !game::Prefs::IsTrailerContacted;
        RouteFollower* driver = follower.get();
        // Arrived() is already true 4 m before the end, with the truck still rolling. Waiting for
        // less than 1 km/h keeps the follower's full brake on until the truck almost stands.
        const bool arrived = driver->Arrived() && driver->truck && driver->truck->speed < 1.0f;
        if (pressed || jobOver || arrived) {
            engine::Log::Info("checks: autodrive lets go ({})",
                pressed       ? "a driving key"
                    : jobOver ? "the job ended"
                              : "the route's end");
            LetGo();
        }
        return;
    }
    if (!scene) return;
    const int32_t job = game::Prefs::Job::JobID;
    // If job 7 was let go by a key, JobID and jobDriven are both 7 and nothing starts; job 8 would
    // start again.
    if (job == 0 || !game::Prefs::IsTrailerContacted || job == jobDriven) return;
    Start(*scene);
}

void RouteAutodrive::Start(engine::Scene& scene)
{
    game::Init* init = game::Init::Of(scene);
    engine::Transform* route = init ? init->route._navPath.get() : nullptr;
    auto* truck = scene.FindOfType<engine::TruckController>();
    // Not before the start shot has handed the truck over to the player.
    if (!route || !truck || !init->isCamActivated || !route->gameObject().activeInHierarchy()) return;
    // Set after the checks above, so a scene that is not ready is tried again at the next input
    // step, but before Follow, so a route without segments is tried and logged once for the job.
    jobDriven = game::Prefs::Job::JobID;
    engine::GameObject* driver = scene.CreateObject("Autodrive");
    auto* follow = driver->Add<RouteFollower>();
    follow->truck = truck;
    // The player's open road: a steady pace the follower holds in the bends.
    follow->cruiseKmh = 70.0f;
    // Chained from the job's origin, so that a drive resumed half way (after a restart) still
    // runs the route in order and ends at the destination; the follower finds the truck on it.
    glm::vec3 origin = truck->transform().position();
    // Without a yard object for the start city, the chain begins at the segment nearest the truck
    // instead.
    if (engine::GameObject* yard = scene.Find("Areas/SpawnPoints/" + static_cast<std::string>(game::Prefs::Job::From)))
        origin = yard->transform().position();
    if (!follow->Follow(*route, origin)) {
        engine::Log::Warn("checks: the job's route has no segments; no autodrive");
        engine::Scene::Destroy(driver);
        return;
    }
    follower = follow;
    // The notice is optional: a scene without "UI" is driven all the same.
    if (engine::GameObject* ui = scene.Find("UI")) {
        auto document = std::make_shared<const nlohmann::json>(nlohmann::json::parse(kNoticeDocument));
        std::vector<engine::GameObject*> built
            = engine::SceneBuilder::BuildAll(scene, document, *document, "autodrive", ui, true);
        if (!built.empty()) {
            notice = built.front();
            if (engine::GameObject* line = built.front()->Find("Text"))
                if (auto* text = line->Get<engine::Text>()) text->text = kNotice;
        }
    }
    engine::Log::Info("checks: autodrive takes the truck along {:.0f} m of route", follow->PathLength());
}

// Also run from OnDestroy, possibly after an earlier call; with no follower and no notice it only
// resets the references.
void RouteAutodrive::LetGo()
{
    if (RouteFollower* driver = follower.get()) {
        engine::TruckController* truck = driver->truck.get();
        // Inactive at once: the follower gives the truck back before its next input step.
        driver->gameObject().SetActive(false);
        engine::Scene::Destroy(&driver->gameObject());
        // The follower's OnDeactivate clears throttle and steering but not the brake, which is
        // fully on at the route's end. The truck pointer was taken before the follower was
        // destroyed.
        if (truck) truck->brakeInput = 0.0f;
    }
    follower = nullptr;
    if (engine::GameObject* line = notice.get()) engine::Scene::Destroy(line);
    notice = nullptr;
}

void RouteAutodrive::OnDestroy() { LetGo(); }

} // namespace checks
