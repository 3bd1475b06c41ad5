/*
 * Checks truck templates from their object tree up to their behaviour on the road. A table of
 * paths with expected tags, layers and components is walked for each truck; other tests look at
 * the cab view's layers and the starting paint. For driving, a clone is prepared under an inactive
 * holder, activated and stepped through the rig, coupled to a trailer or alone. Upgrade items are
 * only placed and measured by bounding box, without any simulation. The names in kTrucks tie it
 * together, as they select templates, test parameters, paint and rows of the upgrade tables.
 */
#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/Custom.h"
#include "jobs/TruckDamage.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Paths.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/BoundingBox.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Templates.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/vehicle/Engine.h"
#include "platform/vehicle/TruckRig.h"

#include "support/GameAssets.h"

namespace {

using vehicle_test::TruckRig;

// Each name has to match in four places: the template under "Truck/", a key of kInitialColour, the
// truck field of the upgrade rows and the test name. A name without an entry in kInitialColour
// makes the paint test throw from at(), and one with a blank would be refused as a test name.
const char* const kTrucks[] = { "Renault", "Daf", "Iveco", "Volvo", "Ford", "Mercedes", "Scania" };

using testing_support::GameAssets;

// Failure is recorded here but does not end the test, so callers still have to deal with null.
engine::GameObject* LoadTruck(std::string_view name)
{
    engine::GameObject* root = engine::Templates::Load("Truck/" + std::string(name));
    EXPECT_NE(root, nullptr) << "no template Truck/" << name;
    return root;
}

// Each value selects one check in Has, which may cover several components at once. A new value
// needs its own case there.
enum class Needs { Nothing, Renderer, Body, Joint, Solid, Trigger, Sound, Spot, Wheel, Spawner, Controller };

// The tests on Get come first in each condition, so an object without the component yields false
// instead of a null dereference. There is no default case, which lets compilers warn about an
// enumerator that was forgotten; the final return is for values outside the enumeration.
bool Has(const engine::GameObject& object, Needs needs)
{
    switch (needs) {
    case Needs::Nothing:
        return true;
    case Needs::Renderer:
        // A renderer without a material does not count.
        return object.Get<engine::MeshRenderer>() && object.Get<engine::MeshRenderer>()->sharedMaterial();
    case Needs::Body:
        return object.Get<engine::Rigidbody>() != nullptr;
    case Needs::Joint:
        // The cab hangs on the chassis as a body of its own and is drawn as well, so it needs the
        // rigid body, the joint and the renderer together.
        return object.Get<engine::Rigidbody>() && object.Get<engine::ConfigurableJoint>()
            && object.Get<engine::MeshRenderer>();
    case Needs::Solid:
        // Solid and Trigger are not opposites: an object without a collider fails both.
        return object.Get<engine::Collider>() && !object.Get<engine::Collider>()->isTrigger;
    case Needs::Trigger:
        return object.Get<engine::Collider>() && object.Get<engine::Collider>()->isTrigger;
    case Needs::Sound:
        return object.Get<engine::AudioSource>() != nullptr;
    case Needs::Spot:
        return object.Get<engine::Light>() && object.Get<engine::Light>()->type == engine::Light::Type::Spot;
    case Needs::Wheel:
        return object.Get<engine::WheelCollider>() != nullptr;
    case Needs::Spawner:
        // A spawner with an empty template list would have nothing to spawn, so it counts as
        // missing.
        return object.Get<engine::TrafficSpawner>() && !object.Get<engine::TrafficSpawner>()->templates.empty();
    case Needs::Controller:
        return object.Get<engine::TruckController>() && object.Get<engine::Rigidbody>()
            && object.Get<game::TruckDamage>();
    }
    return false;
}

// One row of kRequired. The "PlayerTraffic" row, for example, is found by that path, must carry
// the tag "PlayerTraffic" and a collider that is not a trigger, and its layer is not looked at
// because it is null.
struct Required {
    const char* path; ///< under the truck's root; "" is the root
    const char* tag; ///< null: any
    const char* layer; ///< null: any
    Needs needs;
};

// The objects the game reaches under a truck, by path.
const Required kRequired[] = {
    // path                                       tag              layer      needs
    { "", "Player", "Vdx", Needs::Controller },
    { "Chassis/Body", nullptr, "Vdx", Needs::Renderer },
    { "Chassis/Head", nullptr, "Vdx", Needs::Joint },
    { "Chassis/Head/Interior", nullptr, "Default", Needs::Nothing },
    { "Chassis/Head/Interior/Interior", nullptr, "Default", Needs::Renderer },
    { "Chassis/Head/Interior/Wheel", nullptr, "Default", Needs::Renderer },
    { "Chassis/Head/Interior/Wiper", nullptr, nullptr, Needs::Nothing },
    { "Chassis/Head/Interior/Wiper/Rain", nullptr, nullptr, Needs::Nothing },
    { "Chassis/Head/Interior/Wiper/Rain2", nullptr, nullptr, Needs::Nothing },
    { "Chassis/Head/Interior/Wiper/Wiper1", nullptr, nullptr, Needs::Nothing },
    { "Chassis/Head/Interior/Wiper/Wiper2", nullptr, nullptr, Needs::Nothing },
    { "Chassis/Head/Interior/Mirror/Sag", nullptr, "Default", Needs::Renderer },
    { "Chassis/Head/Interior/Canvas/RpmNeedle", nullptr, "Default", Needs::Nothing },
    { "Chassis/Head/Interior/Canvas/KmhNeedle", nullptr, "Default", Needs::Nothing },
    { "Chassis/Head/Upgrade/Top", nullptr, nullptr, Needs::Nothing },
    { "Chassis/Upgrade/Middle", nullptr, nullptr, Needs::Nothing },
    { "Chassis/Upgrade/Bottom", nullptr, nullptr, Needs::Nothing },
    { "Chassis/Lights/HeadLight", nullptr, "Vdx", Needs::Nothing },
    { "Chassis/Lights/HeadLight/Projector", nullptr, nullptr, Needs::Spot },
    { "Chassis/Lights/Brake", nullptr, "Vdx", Needs::Nothing },
    { "Chassis/Lights/Reverse", nullptr, "Vdx", Needs::Nothing },
    { "Chassis/Lights/IndicatorLeft", nullptr, "Vdx", Needs::Nothing },
    { "Chassis/Lights/IndicatorRight", nullptr, "Vdx", Needs::Nothing },
    { "Chassis/Shadow", nullptr, nullptr, Needs::Renderer },
    { "Static/ConnectPoint", nullptr, nullptr, Needs::Nothing },
    { "Static/ConnectCollider", nullptr, "Trigger", Needs::Trigger },
    { "TrafficSpawner", nullptr, nullptr, Needs::Spawner },
    { "Sounds/Stick", nullptr, nullptr, Needs::Sound },
    { "Sounds/Blinker", nullptr, nullptr, Needs::Sound },
    { "Sounds/Reverse", nullptr, nullptr, Needs::Sound },
    { "Sounds/AirBrake", nullptr, nullptr, Needs::Sound },
    { "Sounds/BrakeOff", nullptr, nullptr, Needs::Sound },
    { "Sounds/Retarder", nullptr, nullptr, Needs::Sound },
    { "Sounds/Horn", nullptr, nullptr, Needs::Sound },
    { "CameraPos/1", nullptr, nullptr, Needs::Nothing },
    { "Wheel Models/FL", nullptr, nullptr, Needs::Nothing },
    { "Wheel Models/FR", nullptr, nullptr, Needs::Nothing },
    { "Wheel Models/RL", nullptr, nullptr, Needs::Nothing },
    { "Wheel Models/RR", nullptr, nullptr, Needs::Nothing },
    { "Wheel Colliders/FL", nullptr, nullptr, Needs::Wheel },
    { "Wheel Colliders/FR", nullptr, nullptr, Needs::Wheel },
    { "Wheel Colliders/RL", nullptr, nullptr, Needs::Wheel },
    { "Wheel Colliders/RR", nullptr, nullptr, Needs::Wheel },
    { "PlayerTraffic", "PlayerTraffic", nullptr, Needs::Solid },
    { "All Audio Sources", nullptr, nullptr, Needs::Nothing },
    { "All Contact Particles", nullptr, nullptr, Needs::Nothing },
    { "COM", nullptr, nullptr, Needs::Nothing },
};

// The paint each truck starts with on its first start (cab and body alike).
const std::map<std::string, std::string> kInitialColour { { "Renault", "Red" }, { "Daf", "Orange" }, { "Iveco", "Red" },
    { "Volvo", "Red" }, { "Ford", "Green" }, { "Mercedes", "Grey" }, { "Scania", "Blue" } };

// The truck names consist of letters only, so they can serve as test names unchanged.
std::string TestName(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

class TruckTemplates : public TruckRig, public ::testing::WithParamInterface<const char*> {
protected:
    GameAssets assets;

    /// A live copy of the truck standing at the origin, facing +z.
    engine::TruckController* Place(std::string_view name)
    {
        // Null comes back when the template is missing or has no controller, so callers assert on
        // the result before they drive.
        engine::GameObject* original = LoadTruck(name);
        if (!original) return nullptr;
        engine::GameObject* holder = scene->CreateObject("Holder");
        // Cloning under an inactive holder keeps the truck asleep until its place and engine state
        // are set; activating the holder at the end starts it with both in effect.
        holder->SetActive(false);
        engine::GameObject* copy = scene->Clone(*original, holder, true);
        // The root starts 2 cm above the origin and settles when time runs. glm::quat takes w
        // first, so (1, 0, 0, 0) is the identity, no rotation.
        copy->transform().SetPositionAndRotation({ 0.0f, 0.02f, 0.0f }, glm::quat(1, 0, 0, 0));
        auto* truck = copy->Get<engine::TruckController>();
        if (truck) truck->engineRunning = true;
        holder->SetActive(true);
        return truck;
    }
};

TEST_P(TruckTemplates, EveryObjectTheGameReachesIsThere)
{
    engine::GameObject* truck = LoadTruck(GetParam());
    ASSERT_NE(truck, nullptr);
    for (const Required& required : kRequired) {
        // An empty path has the terminating zero as its first character and selects the root
        // itself; anything else is looked up below the root.
        engine::GameObject* object = *required.path ? truck->Find(required.path) : truck;
        ASSERT_NE(object, nullptr) << GetParam() << ": no " << required.path;
        if (required.tag) {
            EXPECT_EQ(object->Tag(), required.tag) << GetParam() << ": " << required.path;
        }
        if (required.layer) {
            EXPECT_EQ(object->Layer(), engine::Layers::NameToLayer(required.layer))
                << GetParam() << ": " << required.path << " is not on " << required.layer;
        }
        // A wrong tag, layer or component is recorded and the loop goes on, so one run lists the
        // faults of the whole table. Only a missing object ends it.
        EXPECT_TRUE(Has(*object, required.needs)) << GetParam() << ": " << required.path << " lacks its component";
    }
    // A collider whose parent is the truck (the delivery area counts those).
    engine::GameObject* traffic = truck->Find("PlayerTraffic");
    // The tag "Player" sits on the root, so checking the parent's tag proves that the collider
    // hangs directly under the truck.
    ASSERT_NE(traffic, nullptr);
    EXPECT_TRUE(traffic->transform().parent() && traffic->transform().parent()->gameObject().CompareTag("Player"));
    // activeSelf reads the object's own switch, so these states hold for the template as authored,
    // whatever its parents are set to.
    EXPECT_FALSE(truck->Find("Chassis/Head/Interior")->activeSelf()) << "the cab view switches the interior on";
    EXPECT_FALSE(truck->Find("Chassis/Lights/HeadLight")->activeSelf());
    EXPECT_TRUE(truck->Find("Static")->activeSelf()) << "coupling aids show while no trailer is coupled";
}

TEST_P(TruckTemplates, CabViewHidesTheOutsideAndKeepsTheInterior)
{
    // The cab view drops the layer "Vdx" from the camera: everything outside must be on it,
    // everything of the interior off it.
    engine::GameObject* truck = LoadTruck(GetParam());
    ASSERT_NE(truck, nullptr);
    int vdx = engine::Layers::NameToLayer("Vdx");
    engine::GameObject* interior = truck->Find("Chassis/Head/Interior");
    ASSERT_NE(interior, nullptr);
    // Passing true takes in inactive objects. The interior is switched off in the template, so its
    // renderers would otherwise be skipped and half of the rule left unchecked.
    for (engine::MeshRenderer* renderer : truck->GetAllInChildren<engine::MeshRenderer>(true)) {
        bool inside = false;
        // Climbs from the renderer to the root and notes whether the interior is on the way; the
        // interior object itself counts as inside.
        for (const engine::Transform* at = &renderer->transform(); at; at = at->parent())
            inside = inside || &at->gameObject() == interior;
        // Compares two truth values, so mistakes in both directions fail. An interior renderer on
        // "Default" gives false == false and passes; an outside one on "Default" gives false ==
        // true and would stay visible in the cab view.
        EXPECT_EQ(renderer->gameObject().Layer() == vdx, !inside)
            << GetParam() << ": " << renderer->gameObject().Path();
    }
}

TEST_P(TruckTemplates, CabAndBodyCarryTheStartingPaint)
{
    engine::GameObject* truck = LoadTruck(GetParam());
    ASSERT_NE(truck, nullptr);
    engine::Material* cab = truck->Find("Chassis/Head")->Get<engine::MeshRenderer>()->sharedMaterial();
    engine::Material* body = truck->Find("Chassis/Body")->Get<engine::MeshRenderer>()->sharedMaterial();
    ASSERT_TRUE(cab && body);
    // This is pointer equality: two separate materials that look alike would fail.
    EXPECT_EQ(cab, body) << "with one colour the body shares the cab's material";
    std::string colour = kInitialColour.at(GetParam());
    // The colour lives in the detail texture, whose name is the path of the workshop's colour
    // template. Volvo maps to "Red" and so expects "Truck/Colors/Red"; Mercedes maps to "Grey",
    // the bare paint, and expects no texture at all.
    auto detail = cab->GetTexture("_DetailAlbedoMap");
    if (colour == "Grey") {
        EXPECT_EQ(detail, nullptr);
    } else {
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->name, "Truck/Colors/" + colour);
    }
}

TEST_P(TruckTemplates, CouplesATrailerAtItsFifthWheel)
{
    engine::TruckController* truck = Place(GetParam());
    ASSERT_NE(truck, nullptr);
    Ground();
    engine::TruckTrailer* trailer = Trailer(*truck);
    ASSERT_NE(trailer, nullptr);
    // One second lets the coupling take hold. The ASSERT that follows keeps the distance checks
    // from running on a trailer that was never connected.
    Run(1.0f);
    ASSERT_TRUE(trailer->isTrailerConnected);
    engine::GameObject* point = truck->gameObject().Find("Static/ConnectPoint");
    ASSERT_NE(point, nullptr);
    // Compares the truck's authored connect point with the joint's anchor in world space; they
    // must agree within 5 cm.
    EXPECT_LT(glm::distance(point->transform().position(), fifthWheel->AnchorWorld()), 0.05f);
    // Pull away with a turn: the kingpin stays on the plate.
    truck->throttleInput = 0.6f;
    truck->steerInput = 0.4f;
    Run(6.0f);
    // Shows that the rig really pulled away. A truck standing still would pass the separation
    // checks without testing them.
    EXPECT_GT(truck->speed, 10.0f) << GetParam();
    EXPECT_LT(KingpinSeparation(), 0.05f) << GetParam();
    // The point has travelled with the truck, so its position is read afresh and must still match
    // the anchor after the turn.
    EXPECT_LT(glm::distance(point->transform().position(), fifthWheel->AnchorWorld()), 0.05f) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(AllTrucks, TruckTemplates, ::testing::ValuesIn(kTrucks), TestName);

class TruckDriving : public TruckRig {
protected:
    GameAssets assets;
};

// All trucks share one test, not one per parameter, because the final check compares their results
// with each other.
TEST_F(TruckDriving, EveryTruckPullsAwayInLineWithItsPowerAndStops)
{
    // What one truck achieved. The ratio is stored as watts per kilogram, which is the same number
    // as kilowatts per tonne.
    struct Run10 {
        std::string name;
        float powerPerTonne;
        float kmh;
    };
    std::vector<Run10> runs;
    for (const char* name : kTrucks) {
        // Each truck gets a new scene with its own ground, so nothing left by the one before can
        // be in its way. Ground has to follow the new scene, since the old ground went with the
        // old one.
        scene = std::make_unique<engine::Scene>("TestTrack");
        Ground();
        engine::GameObject* original = LoadTruck(name);
        ASSERT_NE(original, nullptr);
        engine::GameObject* holder = scene->CreateObject("Holder");
        holder->SetActive(false);
        engine::GameObject* copy = scene->Clone(*original, holder, true);
        copy->transform().SetPositionAndRotation({ 0.0f, 0.02f, 0.0f }, glm::quat(1, 0, 0, 0));
        auto* truck = copy->Get<engine::TruckController>();
        ASSERT_NE(truck, nullptr);
        truck->engineRunning = true;
        holder->SetActive(true);
        // A second without throttle lets the truck settle, so the ten seconds of full throttle
        // start from rest for each truck.
        Run(1.0f);
        truck->throttleInput = 1.0f;
        Run(10.0f);
        float kmh = truck->speed;
        // The cab is a rigid body of its own, so the root's mass alone would leave it out and make
        // the power figure too high.
        float mass
            = copy->Get<engine::Rigidbody>()->mass() + copy->Find("Chassis/Head")->Get<engine::Rigidbody>()->mass();
        // Peak power of the torque curve, from the engine's own figures.
        const engine::EngineSettings& engine = truck->drivetrain.engine;
        float peak = 0.0f;
        // Samples the curve every 10 rpm from idle to governor and keeps the largest torque times
        // angular speed. At 1500 rpm, about 157 rad/s, 2000 Nm give some 314 kW; for 15000 kg that
        // is about 21 W/kg. The local variable engine does not hide the namespace here, because a
        // name before :: is never looked up as a variable.
        for (float rpm = engine.idleRpm; rpm <= engine.governorRpm; rpm += 10.0f)
            peak
                = std::max(peak, engine::Engine(engine).FullLoadTorque(rpm) * rpm * engine::Engine::kRpmToRadPerSecond);
        runs.push_back({ name, peak / mass, kmh });
        EXPECT_GT(kmh, 35.0f) << name;
        EXPECT_EQ(truck->totalGears, 12) << name;
        truck->throttleInput = 0.0f;
        truck->brakeInput = 1.0f;
        Run(12.0f);
        // The absolute value also rejects a truck that ends up rolling backwards under the brake.
        EXPECT_LT(std::abs(truck->speed), 1.0f) << name << " does not stop";
        EXPECT_LT(std::abs(truck->steerInput), 1e-6f);
        scene.reset();
    }
    // Sorting by power to weight lets the loop below compare neighbours only.
    std::sort(
        runs.begin(), runs.end(), [](const Run10& a, const Run10& b) { return a.powerPerTonne < b.powerPerTonne; });
    // Starts at 1 because each run is compared with the one before it. The margin is 1 km/h: after
    // a truck at 60, a stronger one at 59.5 passes and one at 58.5 fails.
    for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_GE(runs[i].kmh + 1.0f, runs[i - 1].kmh)
            << runs[i].name << " (" << runs[i].powerPerTonne << " W/kg) is slower than " << runs[i - 1].name << " ("
            << runs[i - 1].powerPerTonne << " W/kg)";
    // The loop ends with no scene, so the fixture is given an empty one again before the test body
    // returns.
    scene = std::make_unique<engine::Scene>("TestTrack");
}

/// Bounds of every renderer in a subtree, in world space.
engine::BoundingBox Bounds(engine::GameObject& root, bool ownOnly = false)
{
    // Starts empty and grows with each renderer, so a subtree with nothing to draw returns an
    // empty box, which the caller has to check for.
    engine::BoundingBox box;
    std::vector<engine::MeshRenderer*> renderers;
    // With ownOnly set, children are ignored and only the renderer on the root object counts.
    if (ownOnly) {
        if (auto* renderer = root.Get<engine::MeshRenderer>()) renderers.push_back(renderer);
    } else {
        renderers = root.GetAllInChildren<engine::MeshRenderer>(true);
    }
    for (engine::MeshRenderer* renderer : renderers) {
        // The trucks and items measured here are inactive, so the mesh is asked for explicitly
        // before its bounds are read.
        renderer->EnsureMesh();
        engine::BoundingBox world = renderer->worldBounds();
        // An empty box has no place in space and must not stretch the result.
        if (!world.Empty()) box.Encapsulate(world);
    }
    return box;
}

/// Metres between two boxes along the axis that parts them most; 0 when they touch or overlap.
float Gap(const engine::BoundingBox& a, const engine::BoundingBox& b)
{
    // On each axis at most one of the two differences is positive; starting at 0 discards the
    // negative ones of overlapping axes. Spans of 0 to 1 and 1.5 to 2 give 0.5. Boxes parted by 3
    // on one axis and 4 on another give 4, not the diagonal 5. Both boxes must be non-empty.
    float gap = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
        gap = std::max({ gap, a.min()[axis] - b.max()[axis], b.min()[axis] - a.max()[axis] });
    return gap;
}

// True only if the inner box keeps at least the margin from the outer box on both sides of all
// three axes. With an outer span of 0 to 1 and a margin of 0.02, an inner span starting at 0.01 is
// enough to return false, so an item that reaches the surface does not count as buried.
bool Inside(const engine::BoundingBox& inner, const engine::BoundingBox& outer, float margin)
{
    for (int axis = 0; axis < 3; ++axis)
        if (inner.min()[axis] < outer.min()[axis] + margin || inner.max()[axis] > outer.max()[axis] - margin)
            return false;
    return true;
}

// Ties one upgrade mount to its item templates, its placement table and the part used for
// measuring. The span only views the table and copies no rows, so the table has to outlive the
// slot.
struct Slot {
    const char* mount; ///< under the truck
    const char* templates; ///< item template prefix
    std::span<const game::Custom::UpgradePos> table;
    const char* sitsOn; ///< the part of the truck the item is bolted to
};

// Needs no rig, since nothing is simulated. Members are destroyed in reverse order, so the scene
// and its clones go before the assets.
class UpgradeFit : public ::testing::TestWithParam<const char*> {
protected:
    GameAssets assets;
    engine::Scene scene { "Workshop" };
};

TEST_P(UpgradeFit, EveryItemOfTheTablesSitsOnTheTruck)
{
    const Slot slots[] = {
        // mount                       templates               table                            sits on
        { "Chassis/Head/Upgrade/Top", "Truck/Upgrade/Top/", game::Custom::TopItemsPos, "Chassis/Head" },
        { "Chassis/Upgrade/Middle", "Truck/Upgrade/Middle/", game::Custom::MiddleItemsPos, "Chassis/Body" },
        { "Chassis/Upgrade/Bottom", "Truck/Upgrade/Bottom/", game::Custom::BottomItemsPos, "Chassis/Bumper" },
    };
    engine::GameObject* original = LoadTruck(GetParam());
    ASSERT_NE(original, nullptr);
    // Counts the rows that matched this truck, so that a table without rows for it cannot pass
    // unnoticed at the end.
    int fitted = 0;
    for (const Slot& slot : slots)
        for (const game::Custom::UpgradePos& row : slot.table) {
            // The tables hold rows for several trucks; the others are covered when their own name
            // is the parameter.
            if (row.truck != GetParam()) continue;
            // A fresh truck per item, kept inactive: only the placement is looked at.
            engine::GameObject* holder = scene.CreateObject("Holder");
            holder->SetActive(false);
            engine::GameObject* truck = scene.Clone(*original, holder, true);
            engine::GameObject* mount = truck->Find(slot.mount);
            engine::GameObject* part = truck->Find(slot.sitsOn);
            ASSERT_TRUE(mount && part) << GetParam() << ": " << slot.mount;
            // The row's item number completes the template path: item 2 of the first slot is
            // "Truck/Upgrade/Top/2".
            engine::GameObject* item = engine::Templates::Load(slot.templates + std::to_string(row.item));
            ASSERT_NE(item, nullptr) << slot.templates << row.item;
            engine::GameObject* copy = scene.Clone(*item, mount, true);
            // The row's position, rotation and scale are relative to the mount, so the item is
            // cloned under the mount first. They must be applied before the bounds are taken,
            // which are in world space.
            copy->transform().SetLocalPosition(row.pos);
            copy->transform().SetLocalRotation(engine::Math::Euler(row.rot));
            copy->transform().SetLocalScale(row.scale);
            engine::BoundingBox itemBox = Bounds(*copy);
            // Only the part's own renderer is measured. The top mount lies under "Chassis/Head",
            // so the bounds of that whole subtree would include the item just attached, and the
            // gap would be 0 wherever the item sat.
            engine::BoundingBox partBox = Bounds(*part, true);
            // Gap and Inside read the minimum and maximum of the box, which mean nothing for an
            // empty one.
            ASSERT_FALSE(itemBox.Empty());
            std::string what = std::string(GetParam()) + " " + slot.templates + std::to_string(row.item);
            // Together with the next check this brackets the placement: the item may hang at most
            // 5 cm off the part's box, and may not vanish inside it with 2 cm to spare on all
            // sides.
            EXPECT_LT(Gap(itemBox, partBox), 0.05f) << what << " floats off " << slot.sitsOn;
            EXPECT_FALSE(Inside(itemBox, partBox, 0.02f)) << what << " is buried in " << slot.sitsOn;
            // Items stay roughly their own size whatever the truck's row scales them by.
            glm::vec3 size = itemBox.size();
            // Only the longest side is limited, to between 0.3 and 3.2 m, so flat or thin items
            // pass while a badly wrong scale does not.
            EXPECT_LT(std::max({ size.x, size.y, size.z }), 3.2f) << what;
            EXPECT_GT(std::max({ size.x, size.y, size.z }), 0.3f) << what;
            // The lamp is optional: items without a "Light" child skip this, and those that have
            // one must come switched off.
            if (engine::GameObject* light = copy->Find("Light")) {
                EXPECT_FALSE(light->activeSelf()) << what;
            }
            // Destroying the holder takes the truck and the attached item with it. The flush
            // carries this out at once, so clones do not pile up from row to row.
            scene.Destroy(holder);
            scene.FlushDestroys();
            ++fitted;
        }
    EXPECT_GE(fitted, 7) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(AllTrucks, UpgradeFit, ::testing::ValuesIn(kTrucks), TestName);

// The texture name is checked against the full template path because the starting paint test
// identifies a truck's colour by that same name.
TEST(TruckColours, EveryWorkshopColourHasItsTextureAndGreyHasNone)
{
    GameAssets assets;
    const char* const colours[] = { "Red", "Orange", "Yellow", "Green", "Blue", "White", "Black", "Purple" };
    for (const char* colour : colours) {
        engine::GameObject* swatch = engine::Templates::Load(std::string("Truck/Colors/") + colour);
        ASSERT_NE(swatch, nullptr) << colour;
        auto* renderer = swatch->Get<engine::MeshRenderer>();
        // The material is dereferenced on the next line, so both the renderer and its material are
        // asserted first.
        ASSERT_TRUE(renderer && renderer->sharedMaterial()) << colour;
        auto texture = renderer->sharedMaterial()->GetTexture("_DetailAlbedoMap");
        ASSERT_NE(texture, nullptr) << colour;
        EXPECT_EQ(texture->name, std::string("Truck/Colors/") + colour);
    }
    engine::LogCapture capture;
    EXPECT_EQ(engine::Templates::Load("Truck/Colors/Grey"), nullptr) << "grey is the bare paint";
}

} // namespace
