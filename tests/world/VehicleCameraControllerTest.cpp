/*
 * Puts the driving camera into a small scene with a truck and checks what its three modes, 0 for
 * the cab, 1 for the orbit and 2 for the roadside, do to the camera, the truck and the light. A
 * test sets its preferences first, then calls Build, which hands the truck to the controller, and
 * then advances frames. A mode change is a request that the next frame carries out, so several
 * tests look both before and after a frame. Tests with finger or mouse movement run the time,
 * input and late-frame calls themselves, to place the injected input between them.
 */
#include "world/VehicleCameraController.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <functional>

#include <gtest/gtest.h>

#include "checks/world/RigPlacer.h"
#include "data/Prefs.h"
#include "platform/core/Math.h"
#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/store/Stores.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "world/CabViewFlags.h"
#include "world/CameraMouseOrbit.h"
#include "world/OrbitArea.h"

#include "support/BuildDocument.h"
#include "support/DrivingFrame.h"
#include "support/TempDir.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Math;

/// Stands in for Init on the main camera: what the cab view tells it.
class InitFlagsProbe final : public engine::Component, public CabViewFlags {
public:
    bool isInside = false;
    bool isInterior = false;
    int calls = 0;
    void SetInside(bool inside) override
    {
        isInside = inside;
        ++calls;
    }
    void SetInterior(bool interior) override
    {
        isInterior = interior;
        ++calls;
    }
};

// The stage document below names this component by a string, so the type has to be registered
// before Build reads it.
REGISTER_COMPONENT(InitFlagsProbe)

const char* const kStage = R"([
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 5, -20], "components": [
        {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1500},
        {"type": "InitFlagsProbe"},
        {"type": "CameraMouseOrbit"},
        {"type": "VehicleCameraController", "mode": 1}]},
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [600, 1, 600]}]},
    {"name": "Assets", "children": [{"name": "Sky Dome", "children": [
        {"name": "Light", "rotation": [40, -50, 0], "components": [{"type": "Light", "shadows": 2}]}]}]}
])";

/// A flat ground, the main camera with the driving camera, and a Renault on the ground, with
/// saved state open; the stage is built after the test has set what it wants saved.
class VehicleCameraControllerTest : public ::testing::Test {
protected:
    // Seconds per frame, so one second is 50 frames.
    static constexpr float kStep = 0.02f;

    // The body runs after the members are built, so the folder exists when the store opens in it.
    // Touch tests override the keyboard setting before they call Build.
    VehicleCameraControllerTest()
    {
        EXPECT_TRUE(engine::Stores::Open(folder.Path()));
        engine::VehicleSettings::Get().controllerType = engine::ControllerType::Keyboard;
    }
    // The order matters: the scene goes while the store is still open, and the last check can only
    // look for leftovers once the scene is gone. The folder is a member and is destroyed after
    // this body, when the store no longer uses it.
    ~VehicleCameraControllerTest() override
    {
        scene.reset();
        engine::Stores::Close();
        engine::Input::Reset();
        testing_support::DrivingState::ExpectNothingOutlivedTheScene();
    }

    // Returns false if the truck's template is missing or cannot be spawned, and the callers then
    // skip their test. Preferences have to be set before this call: right after it the controller
    // already asks for the stored mode.
    bool Build()
    {
        // Looked up before the stage is built, so a skip for a missing template leaves the scene
        // empty.
        if (!std::filesystem::exists(engine::Paths::Asset("templates/Truck/Renault.json"))) return false;
        testing_support::BuildDocument(*scene, kStage);
        // The ground box is 1 m thick and centred at -0.5, so its top is at height 0 and the truck
        // starts 5 cm above it. The quaternion has w first and means no rotation.
        truck = checks::RigPlacer::Spawn(*scene, "Truck/Renault", { 0, 0.05f, 0 }, glm::quat(1, 0, 0, 0));
        if (!truck) return false;
        camera = scene->Find("Main Camera");
        controller = camera->Get<VehicleCameraController>();
        controller->SetCamera(&truck->transform());
        return true;
    }
    void Frame() { testing_support::DrivingFrame(*scene, kStep); }
    void Run(float seconds)
    {
        // Adding 0.5 rounds to the nearest count, so a quotient that falls just under a whole
        // number does not lose a frame: 1.0 s gives 50 frames and 5.0 s gives 250.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i)
            Frame();
    }
    // False for a part that is switched off and also for a path that is not found. It reads the
    // part's own flag, so a part under a switched-off parent can still count as active.
    bool Active(const char* path) const { return truck->Find(path) && truck->Find(path)->activeSelf(); }
    bool DrawsVdx() const { return camera->Get<engine::Camera>()->cullingMask.Has(engine::Layers::NameToLayer("Vdx")); }

    // Declared first, so it is built before the scene and destroyed after the other members.
    testing_support::DrivingState state;
    testing_support::TempDir folder;
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>("Test");
    // These three point into the scene, which owns the objects. They are null until Build has
    // succeeded.
    GameObject* truck = nullptr;
    GameObject* camera = nullptr;
    VehicleCameraController* controller = nullptr;
};

// The stage starts in mode 1 while the stored choice is 0, so the two can be told apart: the
// running mode is still the scene's after Build, and one frame later the cab is fully applied.
TEST_F(VehicleCameraControllerTest, StartsInTheStoredCabViewInTheFirstFrame)
{
    Prefs::Camera = 0;
    if (!Build()) GTEST_SKIP() << "Truck/Renault is not made yet";
    EXPECT_EQ(controller->RunningMode(), 1) << "the scene's mode first";
    EXPECT_EQ(controller->mode, 0) << "then the stored one is asked for";
    Frame();
    EXPECT_EQ(controller->RunningMode(), 0);
    EXPECT_TRUE(Active("Chassis/Head/Interior"));
    EXPECT_FALSE(Active("Wheel Models"));
    EXPECT_FALSE(DrawsVdx());
    EXPECT_TRUE(truck->Get<engine::TruckController>()->isInterior);
    auto* flags = camera->Get<InitFlagsProbe>();
    EXPECT_TRUE(flags->isInside);
    EXPECT_TRUE(flags->isInterior);
    EXPECT_EQ(scene->Find("Assets/Sky Dome/Light")->Get<engine::Light>()->shadows, engine::Light::Shadows::None);
    GameObject* seat = truck->Find("CameraPos/1");
    ASSERT_NE(seat, nullptr);
    // Within a millimetre, so the camera sits on the seat point itself and does not ease towards
    // it.
    EXPECT_LT(glm::distance(camera->transform().position(), seat->transform().position()), 1e-3f);
    // The stage gives the camera a near plane of 0.3, which would cut away parts of the cab this
    // close to the eye.
    EXPECT_LT(camera->Get<engine::Camera>()->nearClipPlane, 0.15f) << "the wheel and dashboard are close";
}

// Walks the whole cycle 1, 2, 0, 1 and compares the end with values noted at the start, so a mode
// that fails to undo its own changes shows up.
TEST_F(VehicleCameraControllerTest, ThreePressesComeBackAndEachChangeLeavesTheOldModeFirst)
{
    if (!Build()) GTEST_SKIP() << "Truck/Renault is not made yet";
    Frame();
    ASSERT_EQ(controller->RunningMode(), 1) << "Prefs.Camera's default";
    // Noted after the first frame, when mode 1 is running, because these are the values the cycle
    // has to return to.
    uint32_t outsideMask = camera->Get<engine::Camera>()->cullingMask;
    float outsideFov = camera->Get<engine::Camera>()->fieldOfView;
    const int expected[] = { 2, 0, 1 };
    for (int want : expected) {
        controller->NextCameraMode();
        // The expression gives the mode before the wanted one: 1 before 2, 2 before 0, and 0
        // before 1. The press alone must not change the running mode.
        EXPECT_EQ(controller->RunningMode(), want == 2 ? 1 : (want == 0 ? 2 : 0)) << "takes effect in the next frame";
        Frame();
        EXPECT_EQ(controller->RunningMode(), want);
        if (want == 2) {
            EXPECT_NE(camera->Get<engine::Camera>()->fieldOfView, outsideFov) << "the roadside view zooms";
        }
        if (want == 0) {
            // The cab has the same field of view as the orbit view, so the roadside zoom must be
            // taken back before the cab is entered, or it would stay on.
            EXPECT_FLOAT_EQ(camera->Get<engine::Camera>()->fieldOfView, outsideFov) << "the roadside view left first";
            EXPECT_TRUE(Active("Chassis/Head/Interior"));
        }
    }
    // Back outside: everything the cab view changed is undone.
    EXPECT_EQ(camera->Get<engine::Camera>()->cullingMask, outsideMask);
    EXPECT_TRUE(DrawsVdx());
    EXPECT_FALSE(Active("Chassis/Head/Interior"));
    EXPECT_TRUE(Active("Wheel Models"));
    EXPECT_FALSE(truck->Get<engine::TruckController>()->isInterior);
    EXPECT_FALSE(camera->Get<InitFlagsProbe>()->isInside);
    EXPECT_FALSE(camera->Get<InitFlagsProbe>()->isInterior);
    EXPECT_FLOAT_EQ(camera->Get<engine::Camera>()->nearClipPlane, 0.3f);
    EXPECT_EQ(scene->Find("Assets/Sky Dome/Light")->Get<engine::Light>()->shadows, engine::Light::Shadows::Soft)
        << "Prefs.Shadows is On";
}

// Leaving the cab has to follow the shadow preference. A controller that simply switched soft
// shadows back on would pass the test above and fail here.
TEST_F(VehicleCameraControllerTest, WithShadowsOffTheSunStaysWithoutShadowsAfterTheCab)
{
    Prefs::Shadows = "Off";
    Prefs::Camera = 0;
    if (!Build()) GTEST_SKIP() << "Truck/Renault is not made yet";
    Frame();
    // Writing the field is a request like NextCameraMode, carried out by the next frame.
    controller->mode = 1;
    Frame();
    EXPECT_EQ(scene->Find("Assets/Sky Dome/Light")->Get<engine::Light>()->shadows, engine::Light::Shadows::None);
}

// The controller is already in the cab mode when the truck is exchanged, so no mode change comes
// to set up the new truck. SetCamera has to do that itself, which is why the parts are checked
// before the next frame.
TEST_F(VehicleCameraControllerTest, SetCameraAppliesTheCabToANewTruck)
{
    Prefs::Camera = 0;
    if (!Build()) GTEST_SKIP() << "Truck/Renault is not made yet";
    Frame();
    // Placed 10 m to the side, so the two trucks do not stand in each other.
    GameObject* other = checks::RigPlacer::Spawn(*scene, "Truck/Volvo", { 10, 0.05f, 0 }, glm::quat(1, 0, 0, 0));
    if (!other) GTEST_SKIP() << "Truck/Volvo is not made yet";
    engine::Scene::Destroy(truck);
    controller->SetCamera(&other->transform());
    // Active looks at this member, so it must point to the new truck before the checks below.
    truck = other;
    EXPECT_TRUE(Active("Chassis/Head/Interior"));
    EXPECT_FALSE(Active("Wheel Models"));
    Frame();
    EXPECT_LT(glm::distance(camera->transform().position(), other->Find("CameraPos/1")->transform().position()), 1e-3f);
}

// The look is limited to -7 to 15 sideways and -2 to 10 up and down. The finger travels far more
// than needed each way, so the exact limits are what the checks read.
TEST_F(VehicleCameraControllerTest, CabLookAroundStaysWithinItsLimitsAndTheRightMirrorFollows)
{
    engine::VehicleSettings::Get().controllerType = engine::ControllerType::Touch;
    Prefs::Camera = 0;
    if (!Build()) GTEST_SKIP() << "Truck/Renault is not made yet";
    Frame();
    GameObject* mirror = truck->Find("Chassis/Head/Interior/Mirror/Sag");
    ASSERT_NE(mirror, nullptr);
    float rest = mirror->transform().localPosition().x;
    glm::vec2 finger(600, 300);
    engine::Input::InjectTouch(1, engine::TouchPhase::Began, finger);
    // The touch gets a frame of its own, so the sweep that follows is measured from where the
    // finger went down.
    Frame();
    for (int i = 0; i < 30; ++i) { // a long sweep right and up
        finger += glm::vec2(20, 20);
        // The move is injected after Input::BeginFrame and before LateFrame, so the camera sees it
        // as this frame's movement.
        engine::Time::BeginFrame(kStep);
        engine::Input::BeginFrame(kStep);
        engine::Input::InjectTouch(1, engine::TouchPhase::Moved, finger);
        scene->LateFrame();
    }
    EXPECT_FLOAT_EQ(controller->attachTo.m_orbitX, 15.0f);
    EXPECT_FLOAT_EQ(controller->attachTo.m_orbitY, -2.0f) << "a finger moving up looks down no further than -2";
    // The mirror shifts by the sideways look divided by 26, so at the limit of 15 it has moved
    // about 0.577 from its rest position.
    EXPECT_NEAR(mirror->transform().localPosition().x, rest + 15.0f / 26.0f, 1e-4f);
    // 60 frames of 20 pixels are 1200 pixels, twice the first sweep, which is enough to cross from
    // one pair of limits to the other.
    for (int i = 0; i < 60; ++i) { // and far left and down
        finger += glm::vec2(-20, -20);
        engine::Time::BeginFrame(kStep);
        engine::Input::BeginFrame(kStep);
        engine::Input::InjectTouch(1, engine::TouchPhase::Moved, finger);
        scene->LateFrame();
    }
    EXPECT_FLOAT_EQ(controller->attachTo.m_orbitX, -7.0f);
    EXPECT_FLOAT_EQ(controller->attachTo.m_orbitY, 10.0f);
    // Left where the last look to the right put it, once the look is at 0 or left of it.
    float left = mirror->transform().localPosition().x;
    EXPECT_GE(left, rest);
    // Less than the full shift, because the mirror followed the look part of the way back from 15
    // before it was left standing.
    EXPECT_LT(left, rest + 15.0f / 26.0f);
    scene->LateFrame();
    EXPECT_FLOAT_EQ(mirror->transform().localPosition().x, left);
    glm::vec3 seat = Math::EulerAngles(truck->Find("CameraPos/1")->transform().rotation());
    glm::vec3 view = Math::EulerAngles(camera->transform().rotation());
    // DeltaAngle takes the short way round: with the seat at 1 degree and the view at 354, the
    // result is -7 and not 353.
    EXPECT_NEAR(Math::DeltaAngle(seat.y, view.y), -7.0f, 0.05f);
    EXPECT_NEAR(Math::DeltaAngle(seat.x, view.x), 10.0f, 0.05f);
}

TEST_F(VehicleCameraControllerTest, RoadsideCameraJumpsAheadOnceTheTruckIsFarAway)
{
    Prefs::Camera = 2;
    if (!Build()) GTEST_SKIP() << "Truck/Renault is not made yet";
    Frame();
    ASSERT_EQ(controller->RunningMode(), 2);
    // Behind the truck and far beyond the distance at which the roadside camera gives up its
    // place. The jump needs two frames, since the distance measured in the first is acted on in
    // the second.
    camera->transform().SetPosition(truck->transform().position() + glm::vec3(0, 5, -200));
    Frame(); // measures 200 m
    Frame(); // jumps
    glm::vec3 offset = camera->transform().position() - truck->transform().position();
    EXPECT_GT(glm::dot(offset, truck->transform().forward()), 100.0f) << "ahead of the truck";
    EXPECT_NEAR(offset.y, 5.0f, 0.5f);
    // Together with the height of 5 this leaves a spot about 110 m ahead: 110 along and 5 up make
    // a distance of 110.1.
    EXPECT_LT(glm::length(offset), 112.0f);
    EXPECT_GT(glm::length(offset), 109.0f);
    float fov = camera->Get<engine::Camera>()->fieldOfView;
    Frame();
    // The view narrows with distance, from 40 degrees at 75 m. At 110.1 m it is 35.1 × -0.35 + 40,
    // about 27.7 degrees. The tolerance covers what the truck moves in the last frame.
    EXPECT_NEAR(camera->Get<engine::Camera>()->fieldOfView, (glm::length(offset) - 75.0f) * -0.35f + 40.0f, 0.5f)
        << fov;
}

TEST_F(VehicleCameraControllerTest, OrbitTrailerPartIsMostLookingAlongTheTrailerAndNoneFromTheSide)
{
    if (!Build()) GTEST_SKIP() << "Truck/Renault is not made yet";
    Frame();
    auto* orbit = camera->Get<CameraMouseOrbit>();
    GameObject* trailer = scene->CreateObject("Trailer");
    orbit->trailerMinDistance = 20.0f;
    orbit->SetTrailer(&trailer->transform());
    // Written again after SetTrailer, so the checks work with 20 whatever that call leaves in the
    // field.
    orbit->trailerMinDistance = 20.0f;
    camera->transform().SetRotation(Math::Euler(0, 0, 0));
    // Update is called directly, so it works with the rotation just set and not with one that a
    // frame would give the camera. The trailer is unrotated: yaw 0 looks along it and yaw 90
    // across it.
    orbit->Update(camera->transform(), &truck->transform(), glm::vec3(0.0f), 0.0f);
    EXPECT_NEAR(orbit->_distance, 16.0f, 1e-3f);
    camera->transform().SetRotation(Math::Euler(0, 90, 0));
    orbit->Update(camera->transform(), &truck->transform(), glm::vec3(0.0f), 0.0f);
    EXPECT_NEAR(orbit->_distance, 0.0f, 1e-3f);
}

TEST_F(VehicleCameraControllerTest, OrbitZoomStaysWithinItsLimits)
{
    engine::VehicleSettings::Get().controllerType = engine::ControllerType::Touch;
    if (!Build()) GTEST_SKIP() << "Truck/Renault is not made yet";
    Frame();
    auto* orbit = camera->Get<CameraMouseOrbit>();
    glm::vec2 a(400, 300), b(800, 300);
    engine::Input::InjectTouch(1, engine::TouchPhase::Began, a);
    engine::Input::InjectTouch(2, engine::TouchPhase::Began, b);
    Frame();
    // Each frame both fingers move `step` pixels toward each other (negative: apart).
    auto pinch = [&](int frames, float step) {
        // A frame changes the gap between the fingers by twice the step, so 5 pixels each make 10.
        // The limits are checked in every frame and not only at the end.
        for (int i = 0; i < frames; ++i) {
            a += glm::vec2(step, 0);
            b -= glm::vec2(step, 0);
            engine::Time::BeginFrame(kStep);
            engine::Input::BeginFrame(kStep);
            engine::Input::InjectTouch(1, engine::TouchPhase::Moved, a);
            engine::Input::InjectTouch(2, engine::TouchPhase::Moved, b);
            scene->LateFrame();
            EXPECT_LE(orbit->distance, 50.0f);
            EXPECT_GE(orbit->distance, 5.0f);
        }
    };
    // At 0.1 m per pixel a frame adds 1 m, so 40 frames lead from the starting 10 to 50, just as
    // the fingers meet.
    pinch(40, 5.0f); // fingers pinched together: further away
    EXPECT_FLOAT_EQ(orbit->distance, 50.0f);
    // 45 of these frames bring the distance from 50 down to 5. The other 35 push against the lower
    // limit and must change nothing.
    pinch(80, -5.0f); // spread: closer
    EXPECT_FLOAT_EQ(orbit->distance, 5.0f);
}

TEST_F(VehicleCameraControllerTest, APinchOutsideTheOrbitAreaDoesNothing)
{
    engine::VehicleSettings::Get().controllerType = engine::ControllerType::Touch;
    if (!Build()) GTEST_SKIP() << "Truck/Renault is not made yet";
    Frame();
    auto* orbit = camera->Get<CameraMouseOrbit>();
    auto* area = scene->CreateObject("OrBitArea")->Add<OrbitArea>();
    // The test above sets no area and zooms freely. With one set, a pinch counts only while the
    // area is pressed.
    orbit->orbitArea = area;
    glm::vec2 a(400, 300), b(800, 300);
    engine::Input::InjectTouch(1, engine::TouchPhase::Began, a);
    engine::Input::InjectTouch(2, engine::TouchPhase::Began, b);
    Frame();
    auto pinch = [&] {
        a += glm::vec2(5, 0);
        b -= glm::vec2(5, 0);
        engine::Time::BeginFrame(kStep);
        engine::Input::BeginFrame(kStep);
        engine::Input::InjectTouch(1, engine::TouchPhase::Moved, a);
        engine::Input::InjectTouch(2, engine::TouchPhase::Moved, b);
        scene->LateFrame();
    };
    pinch();
    EXPECT_FLOAT_EQ(orbit->distance, 10.0f);
    area->OnPointerDown({});
    pinch();
    // The gap went from 400 to 390 in the ignored pinch and to 380 in this one, yet the distance
    // grew by 1 and not by 2, so ignored movement is not made up for later.
    EXPECT_FLOAT_EQ(orbit->distance, 11.0f) << "(400 - 390) × 0.1 further";
    area->OnPointerUp({});
    pinch();
    EXPECT_FLOAT_EQ(orbit->distance, 11.0f);
}

TEST_F(VehicleCameraControllerTest, TheMouseOrbitsOnlyWithADragNotWithTheWayToThePress)
{
    if (!Build()) GTEST_SKIP() << "Truck/Renault is not made yet";
    Frame();
    auto* orbit = camera->Get<CameraMouseOrbit>();
    ASSERT_TRUE(orbit->isEditor) << "the desktop reads the mouse";
    auto* area = scene->CreateObject("OrBitArea")->Add<OrbitArea>();
    orbit->orbitArea = area;
    // Runs one frame with the given input between Input::BeginFrame and LateFrame, so a move, a
    // button and a press on the area can fall into the same frame.
    auto frameWith = [&](const std::function<void()>& input) {
        engine::Time::BeginFrame(kStep);
        engine::Input::BeginFrame(kStep);
        input();
        scene->LateFrame();
    };
    // Parks the pointer away from the view, so that the next move is a jump of -720 by 252 pixels,
    // which would turn the camera visibly if it counted as a drag.
    frameWith([] { engine::Input::InjectMouseMove({ 1220.0f, 48.0f }); });
    const float yaw = orbit->m_orbitX, pitch = orbit->m_orbitY;
    // The pointer comes from a button far away and goes down on the view in one frame.
    frameWith([&] {
        engine::Input::InjectMouseMove({ 500.0f, 300.0f });
        engine::Input::InjectMouseButton(0, true);
        area->OnPointerDown({});
    });
    EXPECT_FLOAT_EQ(orbit->m_orbitX, yaw);
    EXPECT_FLOAT_EQ(orbit->m_orbitY, pitch) << "the way to the press is no drag";
    // The button is still down and the pointer moves 40 pixels sideways at the same height, so the
    // yaw must grow and the pitch must stay.
    frameWith([] { engine::Input::InjectMouseMove({ 540.0f, 300.0f }); });
    EXPECT_GT(orbit->m_orbitX, yaw) << "a drag to the right turns the view";
    EXPECT_FLOAT_EQ(orbit->m_orbitY, pitch);
}

TEST_F(VehicleCameraControllerTest, OrbitIsPulledInFrontOfAWallAtOnceAndEasesBackOut)
{
    if (!Build()) GTEST_SKIP() << "Truck/Renault is not made yet";
    // One second lets the truck settle on the ground and the camera reach its free distance, which
    // is the measure for the rest of the test.
    Run(1.0f);
    auto* orbit = camera->Get<CameraMouseOrbit>();
    const glm::vec3 truckAt = truck->transform().position();
    float free = glm::distance(camera->transform().position(), truckAt);
    ASSERT_GT(free, 9.0f);
    // A wall across the line, 5 m behind the truck.
    auto walls = testing_support::BuildDocument(*scene, R"({"name": "Wall", "position": [0, 5, -5],
        "components": [{"type": "BoxCollider", "size": [30, 10, 0.5]}]})");
    Frame();
    glm::vec3 at = camera->transform().position();
    // The wall is 0.5 m thick and centred at z = -5, so its face towards the truck is at -4.75.
    // The camera has to keep at least half its clear radius from that face after a single frame.
    EXPECT_GT(at.z, -4.75f + orbit->clearRadius * 0.5f) << "in front of the wall at once";
    EXPECT_TRUE(engine::Physics::OverlapSphere(at, 0.2f, CameraMouseOrbit::WorldLayers(), engine::TriggerQuery::Ignore)
                    .empty());
    engine::Scene::Destroy(walls.front());
    // Two frames are only 0.04 s, so a camera that eases back must still be at least 1 m short of
    // its free distance.
    Frame();
    Frame();
    float eased = glm::distance(camera->transform().position(), truckAt);
    EXPECT_LT(eased, free - 1.0f) << "not thrown back at once";
    Run(5.0f);
    EXPECT_NEAR(glm::distance(camera->transform().position(), truckAt), free, 0.3f);
}

} // namespace
} // namespace game
