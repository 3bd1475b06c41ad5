#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/ObjRef.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficGrid.h"

namespace engine {

class TrafficLane;

class GameObject;
class Rigidbody;

/// What all the computer vehicles of a run share: who is driving, where their ground is filed,
/// and where the player's rig is. One per run, in the context.
class TrafficField {
public:
    /// A part of the player's rig (truck or coupled trailer) as its box colliders outline it.
    struct Part {
        ObjRef<GameObject> root;
        ObjRef<Rigidbody> body;
        glm::vec3 centre { 0.0f }; ///< in the root's frame
        float halfLength = 0.0f;
        float halfWidth = 0.0f;
    };

    static TrafficField& Get();

    std::vector<TrafficCar*> cars;
    ObjRef<GameObject> player;
    std::vector<Part> parts;
    double partsAt = -1.0e9;
    double boxesAt = -1.0e9;
    std::vector<TrafficCar::Box> boxes;
    std::vector<TrafficCar::Box> ahead; ///< `boxes` with the ground each sweeps in the next steps
    std::vector<TrafficCar::Box> scratch;
    std::vector<TrafficCar::Box> sensed;
    std::vector<TrafficCar::Box> sweep;
    std::vector<const TrafficLane*> crossLanes; ///< lanes a vehicle may stand across, while it looks
    glm::vec2 velocity { 0.0f };
    glm::vec2 low { 0.0f }, high { 0.0f };

    TrafficGrid grid;
    bool gridValid = false;
    uint64_t gridStamp = 0;
    std::vector<uint32_t> nearby;

    /// Files every vehicle's ground anew once a step: when `car` comes round again, or after
    /// vehicles came, went or were moved.
    void FileVehicles(TrafficCar& car);
    /// The vehicles whose ground may reach into the rectangle from `low` to `high`, into `nearby`.
    const std::vector<uint32_t>& Near(const glm::vec2& low, const glm::vec2& high);
    /// Reads the rig's boxes afresh once a step (its parts every few seconds).
    void Update(GameObject* truck);

private:
    void AddParts(GameObject& root);
    void FindParts(GameObject& truck);
};

} // namespace engine
