#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "data/NavPercentage.h"
#include "platform/scene/ObjRef.h"
#include "platform/time/Routine.h"
#include "platform/time/RoutineId.h"

namespace engine {
class Component;
class GameObject;
class Image;
class SplineGenerator;
class Text;
class Transform;
} // namespace engine

namespace game {

/// The running job's route: built from the route template "Navigation" for Prefs::Job's cities,
/// shown once the trailer is coupled, and measured every 3 s into the distance-left text and the
/// progress ring. `Init` owns one and forwards its route operations to it; the fields keep the
/// names the rest of the game (the job board, the save) knows them by.
class RouteGuidance {
public:
    /// What the route writes to and reads from; all found by `Init` at creation.
    struct Binding {
        engine::Component* host = nullptr; ///< runs the routines; outlives this object
        engine::ObjRef<engine::GameObject> truck; ///< measured from its position
        engine::ObjRef<engine::Text> KMLeft; ///< "UI/DashBoard/Nav/Text/KmLeft"
        engine::ObjRef<engine::Text> KMLeftInside; ///< "UI/DashBoard/InCam/KmLeft"
        engine::ObjRef<engine::Image> NavPercImage; ///< the "NavPercentage" ring
    };

    void Bind(Binding binding);
    /// The driven truck changed (the dealership, a restored truck).
    void SetTruck(engine::ObjRef<engine::GameObject> truck);

    /// Builds (instantiate) and/or shows (setActive) the route; showing starts the measurement.
    void SetNavigation(bool instantiate, bool setActive);
    /// Waits 1 s, totals the counted segments, restores `savedPercentage`, starts the measurement.
    engine::Routine CalculateNavigationLength();
    /// One measurement every 3 s while `_calculatePerc` holds.
    engine::Routine CalculateLeftLength();
    /// One measurement from `truckPosition` (what CalculateLeftLength does each 3 s).
    void MeasureOnce(glm::vec3 truckPosition);
    /// Removes the route and every trace of its progress.
    void FinishJob();
    /// Lays direction arrows along segment `t`, pointing backwards unless `isStraight`.
    void SetNavArrows(engine::Transform& t, bool isStraight);

    /// A segment is measured from within this many units of its reference point on.
    static constexpr float kNearDistance = 120.0f;
    /// The driven fraction from which a segment counts as complete.
    static constexpr float kCompleteFraction = 0.99f;
    /// Whether `segment` is driven from its last control point to its first: its NavigationPath
    /// says its arrows are not straight, or its name holds "enter" in any case.
    static bool IsDrivenBackwards(const engine::GameObject& segment);
    /// Whether `segment` counts in the route's length and progress: its name holds no "-".
    static bool IsCounted(const engine::GameObject& segment);
    /// "57 KM": the whole kilometres left (floored, never below 0) and " KM".
    static std::string KmText(float kmLeft);

    engine::ObjRef<engine::Transform> _navPath;
    float _navPercTotalLength = 0.0f;
    float _navPercFinishedLength = 0.0f;
    float _navYuzde = 0.0f; ///< progress in percent, 0 to 100
    bool isInside = false; ///< distance text goes to the in-cab readout
    std::vector<NavPercentage> navperc;
    bool _calculatePerc = false;
    float _percTotatlKm = 0.0f;
    std::string savedPercentage;

private:
    /// After 0.4 s (and once laid), turns a backwards segment's arrows round. A member, not a free
    /// function: clang 14 with -fsanitize=fuzzer-no-link cannot compile free coroutine functions
    /// ("Cannot represent a difference across sections").
    engine::Routine TurnArrows(engine::ObjRef<engine::SplineGenerator> generator);

    Binding binding;
    engine::RoutineId measuring;
};

} // namespace game
