#pragma once

#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace checks {

class RouteFollower;

/// The developer's autodrive (--follow-route): once a job's route is shown (the trailer is
/// coupled), a RouteFollower drives the player's truck along it so that a tester can watch the
/// whole drive in a window. It lets go at the end of the route, by the destination's yard, or as
/// soon as the player presses a driving key (W, S, A, D or Space), and does not take over again
/// for the same job. A line on screen says the truck is driven by the check, not by the game.
///
/// It lives in the scene kept across loads and looks after whichever game scene is active.
class RouteAutodrive : public engine::Component {
public:
    static constexpr const char* kNotice = "Autodrive: press W, S, A, D or Space to take over";

    void OnInput() override;
    void OnDestroy() override;

    /// Puts one autodrive into the kept scene (once per run).
    static void Install();

    bool Driving() const;

private:
    void Start(engine::Scene& scene);
    void LetGo();

    engine::ObjRef<RouteFollower> follower;
    engine::ObjRef<engine::GameObject> notice;
    int32_t jobDriven = 0; ///< the job it drove (or was taken over in); 0: none yet
};

} // namespace checks
