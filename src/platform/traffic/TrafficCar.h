#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/traffic/DriverSettings.h"

namespace engine {

class Collider;
class MeshRenderer;
class Rigidbody;
class TrafficLane;
class TrafficLight;
class TrafficObstacles;

enum class TrafficVehicleKind { Car, Van, Truck };

/// A computer-driven vehicle of the traffic. It moves along the lanes of the road network as a
/// kinematic body (the player's truck can hit it but cannot push it), keeps its distance with
/// the car-following model, stops for red lights, waits for merging traffic, and brakes for the
/// player's truck when its child collider "Player Sensor" (a trigger volume ahead of it) finds
/// the truck there. A truck may pull a trailer, an object of its own with its own kinematic body
/// and a "Chassis", placed behind the hitch along the lane.
///
/// The vehicle's object is placed at the middle of its axles (the body lies along the chord
/// between them, so it never swings out of the lane on a bend); its child "Chassis" carries the
/// body's renderer and collider.
///
/// With a `physicsRange` (the spawner gives its vehicles one), beyond that many metres from the
/// player's truck nothing of the truck can touch it or be seen by its sensor, so its bodies and
/// colliders are switched off and it only follows its lane; they come back 20 m nearer, where it
/// is in the same place as ever.
class TrafficCar final : public Component {
public:
    static constexpr const char* kSensorName = "Player Sensor";
    /// What the spawner gives: well past a sensor's reach (36 m) and a rig's length.
    static constexpr float kFarPhysics = 120.0f;
    static constexpr float kPhysicsReturn = 20.0f; ///< metres nearer than the range it comes back

    TrafficVehicleKind kind = TrafficVehicleKind::Car;
    bool AIController = true; ///< driven by the computer; false: it stands where it is
    float length = 4.4f; ///< metres, bumper to bumper, centred on the object
    float width = 1.8f; ///< metres
    float wheelbase = 2.6f; ///< metres between the axles
    ObjRef<GameObject> trailer; ///< the trailer it pulls (its origin at the kingpin), or none
    float hitchOffset = 1.5f; ///< metres behind the centre where the trailer's kingpin sits
    float trailerLength = 12.0f; ///< metres from the kingpin to the trailer's tail
    float trailerWheelbase = 8.0f; ///< metres from the kingpin to the trailer's axles
    DriverSettings driver;
    std::vector<glm::vec4> paints; ///< body colours; one is picked each time it is placed

    ObjRef<TrafficLane> lane; ///< the lane it drives on
    float distance = 0.0f; ///< metres along `lane` of the vehicle's centre
    float speed = 0.0f; ///< m/s along the lane
    double odometer = 0.0; ///< metres driven
    bool wantsRecycle = false; ///< at a dead end or off the network: the spawner may move it
    ObjRef<GameObject> player; ///< the player's truck
    float physicsRange = 0.0f; ///< metres from the player's truck beyond which it leaves the physics; 0: never

    void Reflect(Reflector& r) override;
    void OnActivate() override;
    void OnStart() override;
    void OnDeactivate() override;
    void OnFixedStep() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    /// Re-reads the player's truck: the active object tagged "Player". Call it after the truck
    /// has been replaced.
    void FindPlayer();
    /// Puts the vehicle `metres` along `onLane` at `metresPerSecond`, at once (no sweep through
    /// the world), with a fresh route and a new paint.
    void PlaceOn(TrafficLane& onLane, float metres, float metresPerSecond);
    /// Takes the vehicle off the road network: its lanes forget it and it lets go of junctions.
    void LeaveNetwork();

    bool IsTruck() const { return kind == TrafficVehicleKind::Truck; }
    /// The renderer of its "Chassis" (whose first material the quality settings change), or null.
    MeshRenderer* Chassis() const;
    /// Metres from the centre forward to the front bumper.
    float FrontExtent() const { return length * 0.5f; }
    /// Metres from the centre back to the tail: the trailer's with one.
    float RearExtent() const;
    /// The lane it takes after the current one, or null (none chosen, or a dead end).
    TrafficLane* NextLane() const;
    /// World placement as last driven or placed.
    glm::vec3 Position() const { return position; }
    glm::vec3 Forward() const { return forward; }
    /// Metres to the nearest thing it was braking for in the last step (infinite on a free road).
    float Gap() const { return lastGap; }
    /// The player's truck is in its sensor and in its way.
    bool BlockedByPlayer() const { return playerAhead; }
    /// The lanes behind the current one that its body still reaches, nearest first.
    size_t TailCount() const { return tails.size(); }
    /// Whether its bodies and colliders are in the physics world (false: far from the player).
    bool InPhysics() const { return inPhysics; }
    /// Seconds it has stood (under 1 m/s) with the player's rig in its way, without a break.
    float PlayerWait() const { return playerWait; }
    /// Whether its body stands on the `metres` just ahead of the player's truck (as last seen):
    /// where a vehicle that waits holds the rig.
    bool InRigsWay(float metres) const;
    /// Seconds it has stood still (under 0.1 m/s), whatever for.
    float StillTime() const { return stillTime; }
    /// Metres it is moved to the left of its lane to go round the player's rig (0 in its lane).
    float SideShift() const { return sideShift; }
    /// Which of two vehicles was made first: what settles a dead heat between them. Unlike
    /// object ids, which reuse freed slots, it orders them the same whatever ran before.
    uint64_t Serial() const { return serial; }

    /// A rectangle of ground a vehicle covers: `centre` and `axis` (unit, along it) on the
    /// ground plane (x, z), half its length along the axis and half its width across.
    struct Box {
        glm::vec2 centre { 0.0f };
        glm::vec2 axis { 0.0f, 1.0f };
        float halfLength = 0.0f;
        float halfWidth = 0.0f;
    };
    /// Its body and, with one, its trailer, as last placed.
    const std::vector<Box>& Boxes() const { return boxes; }
    /// Every active computer-driven vehicle of the live scenes.
    static const std::vector<TrafficCar*>& Active();
    /// The ground the player's rig (truck and coupled trailer, from their box colliders) covers
    /// now, as the traffic sees it.
    static const std::vector<Box>& PlayerBoxes();

private:
    struct Tail {
        ObjRef<TrafficLane> lane;
        float offset = 0.0f; ///< its coordinate on that lane minus `distance`
    };
    /// A junction it holds: from the moment it decides to go in until its tail is out.
    struct Hold {
        ObjRef<TrafficLight> light;
        double lineOdometer = 0.0; ///< odometer when the front reaches the line
        double exitOdometer = 0.0; ///< odometer when the tail leaves the junction
        bool confirmed = false;
    };
    // The parts it is made of: each works on its state for one job of the step.
    friend class TrafficField;
    friend class TrafficGiveWay;
    friend class TrafficGoRound;
    friend class TrafficWayAhead;

    void Drive(TrafficLane& current, float dt);
    void PlanRoute(TrafficLane& current, float coverage);
    TrafficLane* ChooseNext(TrafficLane& from) const;
    void ScanVehicles(TrafficLane& current, float lookahead, TrafficObstacles& found) const;
    void ScanStops(TrafficLane& current, float lookahead, TrafficObstacles& found);
    void ScanPlayer(TrafficObstacles& found) const;
    void Advance(float metres);
    glm::vec3 RoutePoint(float coordinate) const;
    void Place(bool teleport);
    void Paint();
    bool IsPlayerPart(const Collider& other) const;
    void NoteBlocker(Collider& other);
    void UpdatePhysicsRange();
    void SetPhysics(bool on);

    std::vector<ObjRef<TrafficLane>> route;
    std::vector<Tail> tails;
    std::vector<Hold> holds;
    std::vector<ObjRef<Collider>> blockers;
    std::vector<ObjRef<Collider>> ownColliders; ///< its own and its trailer's
    ObjRef<Rigidbody> body;
    ObjRef<Rigidbody> trailerBody;
    glm::vec3 position { 0.0f };
    glm::vec3 forward { 0.0f, 0.0f, 1.0f };
    float speedVariation = 1.0f;
    float lastGap = 0.0f;
    bool playerAhead = false;
    bool placed = false;
    bool inPhysics = true;
    float playerWait = 0.0f;
    float stillTime = 0.0f;
    float sideShift = 0.0f; ///< metres to the left of the lane, now
    float sideTarget = 0.0f; ///< where the shift is heading
    double goRoundUntil = 0.0; ///< odometer past which it steers back into its lane
    std::vector<Box> boxes;
    std::vector<glm::vec2> pathPoints; ///< its front's way ahead, every kPathStep metres
    std::vector<glm::vec2> pathAxes; ///< the way's direction at each point
    size_t claimed = 0; ///< points of the way it means to drive this step (short of what it stops for)
    glm::vec2 pathLow { 0.0f }; ///< corners of the box round `pathPoints` and `boxes`
    glm::vec2 pathHigh { 0.0f };
    int fieldSlot = -1;
    uint64_t serial = ++madeSoFar;
    static inline uint64_t madeSoFar = 0;
    uint64_t gridSeen = 0; ///< the filing of the vehicles' ground it last drove with
};

} // namespace engine
