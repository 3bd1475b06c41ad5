/*
 * Builds a job's route once in the drive check's scene, then switches a RouteFollower on and off
 * along it. The first OnFrame calls Build, which needs a placed truck, a world map and an open
 * store, picks the destination and lets the route guidance build its path under borrowed job
 * cities. Later frames hand the job's km to the guidance once and listen for F. The follower is
 * made the first time the autopilot goes on and from then on only enabled or disabled.
 */
#include "checks/world/RouteCheck.h"

#include <SDL2/SDL_keycode.h>

#include "checks/world/RouteFollower.h"
#include "checks/world/WorldDrive.h"
#include "data/Custom.h"
#include "data/Prefs.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/store/Stores.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TruckController.h"
#include "world/map/CityDestinations.h"
#include "world/map/RoadGraph.h"
#include "world/map/WorldMap.h"

namespace checks {

using engine::GameObject;
using engine::Log;
using game::Prefs;

REGISTER_COMPONENT(RouteCheck)

void RouteCheck::Reflect(engine::Reflector& r)
{
    r.Field("from", from);
    r.Field("destination", destination);
    r.Field("autopilot", autopilot);
    r.Field("drive", drive);
}

void RouteCheck::OnFrame()
{
    // The drive check places its truck when it starts; the route comes in the frame after.
    if (!built) {
        // Set before the attempt, so a failed Build logs its reason once and is not repeated every
        // frame.
        built = true;
        if (!Build()) return;
    }
    // The route guidance takes the job's km when it first measures: the check's, not the save's.
    if (!kmSet && route._calculatePerc) {
        // Written a single time, once the guidance has its percentage flag up; an earlier write
        // could be replaced by its own first measurement.
        kmSet = true;
        route._percTotatlKm = static_cast<float>(kmOfJob);
    }
    // With no follower yet, or a disabled one, F asks for on; with a running one it asks for off.
    if (engine::Input::GetKeyDown(SDLK_f)) SetAutopilot(!follower || !follower->isActiveAndEnabled());
}

bool RouteCheck::Build()
{
    engine::Scene& scene = *gameObject().GetScene();
    if (!drive) drive = scene.FindOfType<WorldDrive>(true);
    WorldDrive* placed = drive.get();
    GameObject* truck = placed ? placed->Truck() : nullptr;
    const game::WorldMap* map = game::WorldMap::Main();
    if (!truck || !map) {
        Log::Warn("routecheck: no truck placed or no world map; no route");
        return false;
    }
    if (!engine::Stores::IsOpen()) {
        Log::Warn("routecheck: no saved state open to hand the route its job; no route");
        return false;
    }
    const std::string start = from.empty() ? placed->City() : from;
    game::RoadGraph graph(*map);
    auto destinations = game::CityDestinations::Of(*map, graph, start);
    const game::CityDestinations::Destination* to = nullptr;
    // The first match ends the search. With no destination given that is the head of the list, so
    // the default depends on the order in which CityDestinations::Of returns the cities.
    for (const auto& d : destinations)
        if (destination.empty() || d.city == destination) {
            to = &d;
            break;
        }
    if (!to) {
        Log::Warn("routecheck: '{}' is no destination of '{}'; no route", destination, start);
        return false;
    }
    // Kept as a copy because `to` points into a list that is gone when Build returns.
    chosen = to->city;
    kmOfJob = to->km;

    // A missing object or Text gives an empty reference, so Build goes on without that readout.
    auto text = [&](const char* path) {
        GameObject* object = scene.Find(path);
        return engine::ObjRef<engine::Text>(object ? object->Get<engine::Text>() : nullptr);
    };
    GameObject* ring = scene.Find("UI/DashBoard/NavPercentage");
    route.Bind({ this, truck, text("UI/DashBoard/Nav/Text/KmLeft"), text("UI/DashBoard/InCam/KmLeft"),
        ring ? ring->Get<engine::Image>() : nullptr });

    // The route reads the saved job's cities while it builds; the player's job is put back at once.
    const std::string savedFrom = Prefs::Job::From;
    const std::string savedTo = Prefs::Job::To;
    Prefs::Job::From = start;
    Prefs::Job::To = chosen;
    // Must stay between the borrowed cities and their restoring, with no return in between, or the
    // player's saved job would keep the check's cities.
    route.SetNavigation(true, true);
    Prefs::Job::From = savedFrom;
    Prefs::Job::To = savedTo;
    if (!route._navPath) return false;
    Log::Info("routecheck: the route from {} to {}, {} km, {} segments", start, chosen, kmOfJob,
        route._navPath->childCount());
    SetAutopilot(autopilot);
    return true;
}

// Switching off before a follower exists does nothing. Switching on without a controller or a
// built path also returns quietly, so F can be pressed after a failed Build.
void RouteCheck::SetAutopilot(bool on)
{
    if (!follower && on) {
        WorldDrive* placed = drive.get();
        GameObject* truck = placed ? placed->Truck() : nullptr;
        auto* controller = truck ? truck->Get<engine::TruckController>() : nullptr;
        if (!controller || !route._navPath) return;
        RouteFollower* made = gameObject().Add<RouteFollower>();
        made->truck = controller;
        made->Follow(*route._navPath, truck->transform().position());
        follower = made;
        Log::Info("routecheck: autopilot on, {} legs, {:.0f} m", made->Legs().size(), made->PathLength());
        return;
    }
    if (RouteFollower* f = follower.get()) {
        f->SetEnabled(on); // switched off, it gives the keyboard its truck back
        Log::Info("routecheck: autopilot {}", on ? "on" : "off");
    }
}

} // namespace checks
