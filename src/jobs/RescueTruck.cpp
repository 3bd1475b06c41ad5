/*
 * Moves a stuck truck, with its coupled trailer if there is one, to a drivable place and charges
 * for it. ShowUI stops time and fills in the dialog; Rescue then asks Target for a place, halts
 * the bodies, sets the transforms, hitches the trailer again, synchronises physics, clears traffic
 * when the place lies on the route, takes the fee and closes through HideUI. Target moves nothing
 * itself, so a place can be worked out without a rescue. When it finds none, Rescue still goes
 * through HideUI, because that is what starts time again.
 */
#include "jobs/RescueTruck.h"

#include <vector>

#include <glm/gtx/norm.hpp>

#include "data/Prefs.h"
#include "driving/Init.h"
#include "driving/RouteGuidance.h"
#include "driving/TrailerCoupling.h"
#include "jobs/ServiceMoney.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/spline/Spline.h"
#include "platform/time/Time.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/VehicleSettings.h"

namespace game {

REGISTER_COMPONENT(RescueTruck)
REGISTER_OPERATION(RescueTruck, ShowUI)
REGISTER_OPERATION(RescueTruck, HideUI)
REGISTER_OPERATION(RescueTruck, Video)
REGISTER_OPERATION(RescueTruck, Rescue)
REGISTER_OPERATION(RescueTruck, TruckRecus)

engine::ObjRef<RescueTruck> RescueTruck::Instans;

namespace {

using engine::GameObject;

constexpr const char* kRoute = "NavigationPath";
constexpr const char* kSpawnPoints = "Areas/SpawnPoints";
constexpr const char* kFreeOffer
    = " \r\n\r\n Alternatively you can watch an ad video for <color=#008000ff>free</color> assistance";
/// m above a route point the ground is looked for from: over the road, under any tunnel roof.
constexpr float kGroundSearchAbove = 2.0f;
// Counted from the raised start, so the search ends 28 m below the route point: for a point at
// height 10 the ray runs from 12 down to -18.
constexpr float kGroundSearchDepth = 30.0f;

// A missing object or a missing Text component is passed over, so a dialog lacking one label still
// opens with the others filled in.
void SetText(GameObject& root, const char* path, const std::string& value)
{
    if (GameObject* label = root.Find(path))
        if (auto* text = label->Get<engine::Text>()) text->text = value;
}

/// The city spawn point (a child of "Areas/SpawnPoints") whose trailer yard is nearest `from`.
const GameObject* NearestSpawn(const engine::Scene& scene, const glm::vec3& from)
{
    const GameObject* points = scene.Find(kSpawnPoints);
    const GameObject* nearest = nullptr;
    float best = 0.0f;
    for (size_t i = 0; points && i < points->ChildCount(); ++i) {
        const GameObject* city = points->Child(i);
        const GameObject* yard = city->Find("TrailerSpawn");
        // Both children are required: the distance is measured to the yard, and Target uses
        // "TruckSpawn" of the returned city without a null check.
        if (!yard || !city->Find("TruckSpawn")) continue;
        float distance = glm::distance2(yard->transform().position(), from);
        // Squared distances give the same order without a root: 30 m against 40 m compares as 900
        // against 1600. Of two equal cities the earlier child stays.
        if (!nearest || distance < best) {
            nearest = city;
            best = distance;
        }
    }
    return nearest;
}

/// The route's way at control point `index` of `segment`, as driven.
glm::vec3 DrivenWay(const GameObject& segment, const GameObject& point, size_t index)
{
    glm::vec3 way(0.0f);
    // Children and control points are counted separately, so the tangent is used only when control
    // point `index` really is this child; otherwise `way` stays zero and the neighbours decide.
    if (const auto* spline = segment.Get<engine::Spline>(); spline && spline->ControlPoint(index) == &point.transform())
        way = spline->WorldTangentAt(spline->ControlPointParameter(index));
    if (glm::length2(way) < 1e-8f) {
        // No spline to ask: from this point to the next (or from the one before).
        const GameObject* next = index + 1 < segment.ChildCount() ? segment.Child(index + 1) : nullptr;
        const GameObject* before = index > 0 ? segment.Child(index - 1) : nullptr;
        // In a segment of five points, index 1 gives the way from 1 to 2, and the last, index 4,
        // the way from 3 to 4. A single point has no neighbour and leaves zero, which Target
        // answers with the truck's own heading.
        if (next)
            way = next->transform().position() - point.transform().position();
        else if (before)
            way = point.transform().position() - before->transform().position();
    }
    // Tangents and child order both follow the segment as it was laid out, so a segment driven
    // from its end to its start needs the opposite sign.
    return RouteGuidance::IsDrivenBackwards(segment) ? -way : way;
}

/// The road under `point`, or `point` itself where no ground is found.
glm::vec3 OnTheGround(const glm::vec3& point)
{
    const uint32_t ground = engine::Layers::Mask({ "Road", "World", "Default" });
    auto hit = engine::Physics::Raycast(point + glm::vec3(0.0f, kGroundSearchAbove, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f),
        kGroundSearchDepth, ground, engine::TriggerQuery::Ignore);
    return hit ? hit->point : point;
}

// Clears the motion left over from before the move, so the rig does not carry its old speed to the
// new place. Null is accepted because the cab and the trailer are optional.
void Stop(engine::Rigidbody* body)
{
    if (!body) return;
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
    body->Sleep();
}

void Wake(engine::Rigidbody* body)
{
    if (body) body->WakeUp();
}

// The controller's own body comes first; the Rigidbody on the truck object serves when there is no
// controller or it has no body. The result can still be null, which Stop and Wake accept.
engine::Rigidbody* BodyOf(GameObject& truck)
{
    if (auto* controller = truck.Get<engine::TruckController>())
        if (engine::Rigidbody* body = controller->Body()) return body;
    return truck.Get<engine::Rigidbody>();
}

engine::Rigidbody* CabBody(GameObject& truck)
{
    GameObject* cab = truck.Find("Chassis/Head");
    return cab ? cab->Get<engine::Rigidbody>() : nullptr;
}

/// The cab back at rest on the frame: its joint holds its place, and it hangs level.
void ResetCab(GameObject& truck)
{
    if (GameObject* cab = truck.Find("Chassis/Head"))
        cab->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

} // namespace

void RescueTruck::Reflect(engine::Reflector&) { }

void RescueTruck::OnCreate()
{
    // Later instances never replace the first.
    if (!Instans) Instans = this;
}

void RescueTruck::OnDestroy()
{
    if (Instans == this) Instans = nullptr;
}

// The truck known to Init wins over a scene search, which returns some TruckController and matters
// only when Init is absent or holds no truck. Callers must handle null.
GameObject* RescueTruck::Truck() const
{
    engine::Scene& scene = *gameObject().GetScene();
    if (Init* init = Init::Of(scene))
        if (GameObject* truck = init->truck.get()) return truck;
    auto* controller = scene.FindOfType<engine::TruckController>();
    return controller ? &controller->gameObject() : nullptr;
}

// The saved coupling flag decides first, so a trailer merely standing in the scene is not dragged
// along. With the flag set the result is still null if no object is tagged "Trailer".
GameObject* RescueTruck::CoupledTrailer() const
{
    if (!Prefs::IsTrailerContacted) return nullptr;
    return gameObject().GetScene()->FindWithTag("Trailer");
}

// Tries the route only with a trailer, then falls through to the cities when the route is missing,
// has no points or has none within kFarAway. Without a trailer the route is never looked at.
std::optional<RescueTruck::Place> RescueTruck::Target(
    const engine::Scene& scene, const GameObject& truck, bool withTrailer)
{
    const glm::vec3 from = truck.transform().position();
    if (const GameObject* route = withTrailer ? scene.Find(kRoute) : nullptr) {
        const GameObject* bestSegment = nullptr;
        const GameObject* bestPoint = nullptr;
        size_t bestIndex = 0;
        // The limit is squared to match distance2. A point must be strictly nearer than it, and of
        // equally near points the first one met is kept.
        float best = kFarAway * kFarAway;
        for (size_t c = 0; c < route->ChildCount(); ++c) {
            const GameObject& segment = *route->Child(c);
            for (size_t p = 0; p < segment.ChildCount(); ++p) {
                const GameObject& point = *segment.Child(p);
                float distance = glm::distance2(point.transform().position(), from);
                if (distance < best) {
                    best = distance;
                    bestSegment = &segment;
                    bestPoint = &point;
                    bestIndex = p;
                }
            }
        }
        if (bestPoint) {
            Place place;
            place.onRoute = true;
            place.position = OnTheGround(bestPoint->transform().position());
            glm::vec3 way = DrivenWay(*bestSegment, *bestPoint, bestIndex);
            // Dropping the height keeps the truck level on a slope: a way of (3, 1, 4) becomes (3,
            // 0, 4) and is normalised to (0.6, 0, 0.8). A purely vertical way becomes zero and
            // must not be normalised, hence the length test below.
            way.y = 0.0f;
            // Upright, whatever the route's points are turned to; the truck's heading if the
            // route gives no way.
            place.rotation = glm::length2(way) > 1e-8f ? engine::Math::LookRotation(glm::normalize(way))
                                                       : truck.transform().rotation();
            return place;
        }
    }
    if (const GameObject* city = NearestSpawn(scene, from)) {
        const engine::Transform& spawn = city->Find("TruckSpawn")->transform();
        Place place;
        // The spawn's transform is taken as it stands, with no ground search and no levelling, so
        // it has to be placed ready for a truck.
        place.position = spawn.position();
        place.rotation = spawn.rotation();
        place.city = city->Name();
        return place;
    }
    return std::nullopt;
}

void RescueTruck::ShowUI()
{
    GameObject* truck = Truck();
    engine::Time::SetScale(0.0f);
    engine::Time::SetFixedStep(0.0f);
    gameObject().SetActive(true);
    std::string to = "the road";
    // The city is chosen by the same NearestSpawn and from the same truck position as in Target,
    // so the dialog names the city an uncoupled truck is taken to.
    if (truck && !CoupledTrailer())
        if (const GameObject* city = NearestSpawn(*gameObject().GetScene(), truck->transform().position()))
            to = city->Name();
    SetText(gameObject(), "Window/Text",
        "Road assistance will take your vehicle to " + to + " for " + ServiceMoney(kFee) + kFreeOffer);
    SetText(gameObject(), "Window/Yes/Text", "Pay " + ServiceMoney(kFee));
    SetText(gameObject(), "Window/Video/Text", "Watch Video");
    // No ad coordinator can show a rewarded video in this build: the offer is there, disabled.
    if (GameObject* video = gameObject().Find("Window/Video")) {
        if (auto* button = video->Get<engine::Button>()) button->SetInteractable(false);
        if (GameObject* label = video->Find("Text"))
            if (auto* text = label->Get<engine::Text>()) text->color.a = 0.45f;
    }
}

void RescueTruck::HideUI()
{
    engine::Time::SetScale(1.0f);
    // The step comes from the vehicle settings and not from a value remembered by ShowUI, so
    // calling this without a preceding ShowUI also leaves time running normally.
    engine::Time::SetFixedStep(engine::VehicleSettings::Get().fixedTimeStep);
    gameObject().SetActive(false);
}

void RescueTruck::Video() { engine::Log::Info("rescue: no rewarded video can be shown; nothing granted"); }

void RescueTruck::TruckRecus() { Rescue(true); }

void RescueTruck::Rescue(bool isRewarded)
{
    engine::Scene& scene = *gameObject().GetScene();
    GameObject* truck = Truck();
    GameObject* trailer = CoupledTrailer();
    // The trailer is looked up once and decides both the kind of place and the hitching below.
    // Everything that can refuse the rescue is settled here, before anything is moved or charged.
    std::optional<Place> place = truck ? Target(scene, *truck, trailer != nullptr) : std::nullopt;
    if (!place) {
        engine::Log::Warn("rescue: {}; the truck stays where it is, unpaid",
            truck ? "no route and no city spawn point to go to" : "no truck in the scene");
        HideUI();
        return;
    }

    engine::Rigidbody* body = BodyOf(*truck);
    engine::Rigidbody* cab = CabBody(*truck);
    engine::Rigidbody* trailerBody = trailer ? trailer->Get<engine::Rigidbody>() : nullptr;
    // All bodies are put to rest before any transform changes, so no part is still moving while
    // the others are being placed.
    Stop(body);
    Stop(cab);
    Stop(trailerBody);
    truck->transform().SetPositionAndRotation(place->position, place->rotation);
    ResetCab(*truck);
    if (trailer) {
        // Straight behind the truck, the kingpin on the fifth wheel.
        trailer->transform().SetRotation(place->rotation);
        // Coupling comes after the truck has its final pose and its cab is level, because the
        // trailer is fitted to the truck. A failed hitch is logged, but the rescue goes on and is
        // charged as usual.
        if (!TrailerCoupling::Couple(*truck, *trailer))
            engine::Log::Warn("rescue: {} could not be hitched again behind {}", trailer->Name(), truck->Name());
    }
    // The poses were written to the transforms, so physics is brought up to date before the bodies
    // wake and before ClearTraffic asks for overlaps.
    engine::Physics::SyncTransforms();
    Wake(body);
    Wake(cab);
    Wake(trailerBody);
    if (place->onRoute) ClearTraffic(place->position);

    if (!isRewarded) {
        // The fee is taken whatever the balance: the truck is moved already.
        Prefs::Money = Prefs::Money - kFee;
        // Spending grows by exactly what the balance loses: from a balance of 200, Money is set to
        // -300 and MoneySpent rises by 500. A rewarded rescue touches neither.
        Prefs::MoneySpent = Prefs::MoneySpent + kFee;
    }
    HideUI();
}

// Traffic cars are recognised by the name of their sensor collider, whose parent is the car to
// switch off. They are gathered first and deactivated afterwards, so the overlap result is not
// disturbed while it is walked; each reference is checked again in case its car has gone.
void RescueTruck::ClearTraffic(const glm::vec3& around) const
{
    std::vector<engine::ObjRef<GameObject>> cars;
    for (engine::Collider* sensor : engine::Physics::OverlapSphere(around, kTrafficClearance))
        if (sensor->gameObject().Name() == engine::TrafficCar::kSensorName)
            if (GameObject* car = sensor->gameObject().Parent()) cars.emplace_back(car);
    for (auto& car : cars)
        if (GameObject* live = car.get()) live->SetActive(false);
}

} // namespace game
