#pragma once

#include <string>

#include "driving/RouteGuidance.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace checks {

class RouteFollower;
class WorldDrive;

/// The route check (scene "RouteDrive"): the drive check's truck at its city, with the route of a
/// job from there to `destination` built and shown as the coupling of a trailer shows it (arrows
/// on the road, the park spot, the distance-left text and the ring on the dashboard, measured
/// every 3 s), and the route follower driving it when `autopilot` is on. F switches the autopilot
/// on and off (off: the keyboard drives).
///
/// The route guidance reads the job's cities and km from the saved job; the check writes them
/// for the build and puts the saved values back at once, so a run leaves the player's job as it
/// was (no job is started: JobID is not touched).
class RouteCheck : public engine::Component {
public:
    /// The city the route starts from; empty: the city the drive check starts in. Another city
    /// shows the route's end where the truck stands (its arrows pointing into the yard).
    std::string from;
    std::string destination; ///< a city; empty: the start city's nearest destination
    bool autopilot = true;
    engine::ObjRef<WorldDrive> drive; ///< none: the scene's first

    game::RouteGuidance route;

    void Reflect(engine::Reflector& r) override;
    void OnFrame() override;

    /// The destination actually used ("" until the route is built).
    const std::string& Destination() const { return chosen; }
    RouteFollower* Follower() const { return follower.get(); }

private:
    bool Build();
    void SetAutopilot(bool on);

    bool built = false;
    bool kmSet = false;
    int kmOfJob = 0;
    std::string chosen;
    engine::ObjRef<RouteFollower> follower;
};

} // namespace checks
