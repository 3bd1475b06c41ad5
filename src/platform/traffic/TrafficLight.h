#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/traffic/TrafficLightHead.h"
#include "platform/traffic/TrafficLightPhase.h"
#include "platform/traffic/TrafficStop.h"

namespace engine {

class TrafficCar;

/// What a signal group shows.
enum class TrafficSignal { Red, Amber, Green };

/// The traffic lights of one junction: a cycle of phases in game time, the stop lines of the
/// lanes that enter the junction, and the signal heads that show it. The junction itself is
/// held by the vehicles crossing it: a vehicle may go in only while no vehicle of another
/// group holds it, so that crossing streams never meet even when one is slow to clear.
class TrafficLight final : public Component {
public:
    std::vector<TrafficLightPhase> phases;
    std::vector<TrafficStop> stops;
    std::vector<TrafficLightHead> heads;
    float offset = 0.0f; ///< seconds into the cycle at the start, to stagger junctions
    float clock = 0.0f; ///< seconds of game time the light has run

    void Reflect(Reflector& r) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFixedStep() override;

    /// Seconds of one whole cycle.
    float CycleLength() const;
    /// What `group` shows now; a group that no phase names is always red.
    TrafficSignal State(int32_t group) const { return StateAt(group, clock); }
    /// What `group` shows `seconds` after the start.
    TrafficSignal StateAt(int32_t group, float seconds) const;

    /// Whether a vehicle of `group` may go into the junction: no vehicle of another group holds it.
    bool MayEnter(int32_t group) const;
    /// `car` holds the junction for `group` until it lets it go.
    void Reserve(TrafficCar& car, int32_t group);
    void Release(const TrafficCar& car);
    bool Holds(const TrafficCar& car) const;
    /// Vehicles holding the junction now.
    size_t HolderCount() const;

private:
    struct Holder {
        ObjRef<TrafficCar> car;
        int32_t group = 0;
    };

    static bool Alive(const Holder& holder);
    void ShowLamps(bool force);

    std::vector<Holder> holders;
    std::vector<TrafficSignal> shown;
};

} // namespace engine
