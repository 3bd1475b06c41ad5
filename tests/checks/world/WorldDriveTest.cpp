/*
 * Runs the WorldDrive scene frame by frame and checks what the drive component puts into it: the
 * truck, an optional trailer, the start city, the camera and the warnings for names it refuses.
 * The fixture loads the scene, and a test then steps it with Run or Press before looking at the
 * results in bodies, wheels, joints and the log. Choices come in either through Load, which writes
 * the component's fields, or through parsed options applied to the current context before
 * LoadScene. Tests that need particular templates skip themselves when the files are absent.
 */
#include "checks/world/WorldDrive.h"

#include <string>

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "checks/world/WorldDriveCommandLine.h"
#include "data/Custom.h"
#include "platform/app/CommandLine.h"
#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Templates.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/TruckTrailer.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/WheelCollider.h"
#include "world/CameraMouseOrbit.h"
#include "world/VehicleCameraController.h"

#include "support/DrivingFrame.h"

namespace {

using engine::GameObject;

/// The WorldDrive scene loaded headless, stepped at the vehicles' 0.02 s with one physics step a
/// frame; the drive component's choices are set before its first step.
class WorldDriveScene : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    // The scenes have to be unloaded first, because the check after that looks for whatever
    // outlived them. A destructor's body runs before its members are destroyed, so state still
    // exists during both calls.
    ~WorldDriveScene() override
    {
        engine::SceneManager::UnloadAll();
        testing_support::DrivingState::ExpectNothingOutlivedTheScene();
    }

    // Constructed with the fixture, and so in place before a test body loads its first scene.
    testing_support::DrivingState state;

    /// Loads the scene as the run's options arrange it; false (and a failure) when it cannot be.
    bool LoadScene()
    {
        auto loaded = engine::SceneManager::LoadNow("WorldDrive");
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error());
        if (!loaded) return false;
        // Both pointers are set anew by a successful load and do not keep the scene alive. After
        // UnloadAll they must not be used until the next load.
        scene = *loaded;
        drive = scene->FindOfType<checks::WorldDrive>();
        EXPECT_NE(drive, nullptr);
        return drive != nullptr;
    }
    /// Loads the scene with the drive component's choices set.
    bool Load(const std::string& truck, const std::string& trailer = {}, const std::string& city = "Vancouver")
    {
        if (!LoadScene()) return false;
        drive->truck = truck;
        drive->trailer = trailer;
        drive->city = city;
        return true;
    }

    // SDLK_UNKNOWN stands for no key held.
    void Frame(SDL_Keycode held = SDLK_UNKNOWN) { testing_support::DrivingFrame(*scene, kStep, held); }
    void Run(float seconds, SDL_Keycode held = SDLK_UNKNOWN)
    {
        // The added half rounds to the nearest whole frame, since 0.02 has no exact float value
        // and plain truncation could lose a frame. Run(0.1f) makes 5 frames, Run(2.0f) 100 and
        // Run(6.0f) 300.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i)
            Frame(held);
    }
    // Steps one scene frame with the key down, then begins another input frame to let it go, so
    // press and release do not fall into the same input frame. No scene frame follows the release
    // here; the tests call Run afterwards for that.
    void Press(SDL_Keycode key)
    {
        engine::Time::BeginFrame(kStep);
        engine::Input::BeginFrame(kStep);
        engine::Input::InjectKey(key, true);
        scene->Frame();
        scene->LateFrame();
        engine::Input::BeginFrame(kStep);
        engine::Input::InjectKey(key, false);
    }

    // Looks for the template's file below the asset directory, which lets a test skip before it
    // loads anything.
    static bool Exists(const std::string& templateName)
    {
        return std::filesystem::exists(engine::Paths::Asset("templates/" + templateName + ".json"));
    }

    engine::Scene* scene = nullptr;
    checks::WorldDrive* drive = nullptr;
};

class EveryTruck : public WorldDriveScene, public ::testing::WithParamInterface<std::string_view> { };

TEST_P(EveryTruck, StandsOnTheRoadAtTheSpawnAndDrivesAwayOnFullThrottle)
{
    const std::string name(GetParam());
    // GTEST_SKIP returns from the test body, so nothing below runs without both templates.
    if (!Exists("World") || !Exists("Truck/" + name))
        GTEST_SKIP() << "the world or Truck/" << name << " is not made yet";
    ASSERT_TRUE(Load(name));
    // These 100 frames let the truck come to rest on its wheels before its position is measured.
    Run(2.0f);
    GameObject* truck = drive->Truck();
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(drive->TruckTemplate(), "Truck/" + name);
    GameObject* spawn = scene->Find("Areas/SpawnPoints/Vancouver/TruckSpawn");
    ASSERT_NE(spawn, nullptr);
    auto* controller = truck->Get<engine::TruckController>();
    ASSERT_NE(controller, nullptr);
    glm::vec3 at = controller->Body()->position();
    glm::vec3 start = spawn->transform().position();
    // Only x and z are compared here. Height has its own band of 0.3 either side of the spawn,
    // because a truck that fell or hangs in the air can still be right in plan.
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(start.x, start.z)), 1.0f) << "still at the spawn";
    EXPECT_GT(at.y, start.y - 0.3f) << "not fallen through the road";
    EXPECT_LT(at.y, start.y + 0.3f) << "settled on its wheels";
    int grounded = 0;
    // A null entry counts as not grounded, so a missing wheel makes the comparison below fail
    // instead of crashing the loop.
    for (const auto& wheel : controller->WheelColliders())
        grounded += wheel && wheel->isGrounded ? 1 : 0;
    EXPECT_EQ(grounded, static_cast<int>(controller->WheelColliders().size())) << "every wheel on the road";
    // Without this a truck with no wheel colliders would pass, as 0 grounded equals 0 wheels.
    EXPECT_GE(grounded, 4);
    EXPECT_TRUE(controller->engineRunning);

    // The spawn's rotation turns the local +z axis into the direction the truck should leave in.
    glm::vec3 forward = spawn->transform().rotation() * glm::vec3(0, 0, 1);
    Run(6.0f, SDLK_w);
    glm::vec3 moved = controller->Body()->position() - at;
    // The dot product with a unit vector is the distance covered along the heading. Moving 12
    // sideways gives 0 and rolling backwards gives a negative number, so neither passes for
    // driving forward.
    EXPECT_GT(glm::dot(moved, forward), 10.0f) << "drove forward along the spawn's heading";
    EXPECT_GT(controller->speed, 15.0f);
}

// Makes one test for each name in the catalogue and uses the name as the test's suffix. GoogleTest
// accepts only letters, digits and underscores there, and no duplicates, so the truck names have
// to keep to that.
INSTANTIATE_TEST_SUITE_P(WorldDrive, EveryTruck, ::testing::ValuesIn(game::Custom::kTruckNames),
    [](const auto& info) { return std::string(info.param); });

using WorldDrive = WorldDriveScene;

// The alias above makes WorldDrive mean the fixture here, which is why the component has to be
// written as checks::WorldDrive.
TEST_F(WorldDrive, PlacesATruckOnTheKeyboardWithTrafficAndTheDrivingCameraOnIt)
{
    ASSERT_TRUE(Load("Renault"));
    Run(0.5f);
    GameObject* truck = drive->Truck();
    ASSERT_NE(truck, nullptr) << "some truck is always placed, the traffic truck at worst";
    // No Exists check guards this test, so it accepts the fallback template as well as the one
    // asked for.
    EXPECT_TRUE(
        drive->TruckTemplate() == "Truck/Renault" || drive->TruckTemplate() == checks::WorldDrive::kFallbackTruck)
        << drive->TruckTemplate();
    EXPECT_EQ(engine::VehicleSettings::Get().controllerType, engine::ControllerType::Keyboard);
    auto* controller = truck->Get<engine::TruckController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->engineRunning);
    EXPECT_FALSE(controller->AIController);
    EXPECT_NE(truck->Find("TrafficSpawner"), nullptr);
    EXPECT_NE(truck->Find("TrafficSpawner")->Get<engine::TrafficSpawner>(), nullptr);
    auto* driving = scene->FindOfType<game::VehicleCameraController>();
    ASSERT_NE(driving, nullptr);
    // Compares addresses: the camera has to follow this very truck's transform, not another object
    // at the same place.
    EXPECT_EQ(driving->target.get(), &truck->transform());
    EXPECT_EQ(driving->RunningMode(), 1) << "the orbit view";
    EXPECT_LT(glm::distance(driving->transform().position(), truck->transform().position()), 40.0f);
}

TEST_F(WorldDrive, NamesItDoesNotKnowFallBackWithOneLineEach)
{
    struct Case {
        const char* truck;
        const char* trailer;
        const char* city;
        const char* expectCity; // where it starts instead
        int lines; // "worlddrive:" warnings at least
    };
    const Case cases[] = {
        { "Renault", "", "Atlantis", "Vancouver", 1 },
        { "Bogus", "", "Ottawa", "Ottawa", 1 },
        { "Renault", "NoSuchTrailer", "Calgary", "Calgary", 1 },
        // Templates that exist but are no truck or trailer of the game: the shared bases, a part.
        { "Base", "", "Toronto", "Toronto", 1 },
        { "Colors/Red", "", "Toronto", "Toronto", 1 },
        { "renault", "", "Toronto", "Toronto", 1 }, // names are compared exactly
        { "Renault", "Base", "Yukon", "Yukon", 1 },
        { "Renault", "Parts/Wheel", "Yukon", "Yukon", 1 },
    };
    for (const Case& c : cases) {
        // A fresh capture in each round keeps the warnings of earlier cases out of this count.
        engine::LogCapture capture;
        ASSERT_TRUE(Load(c.truck, c.trailer, c.city));
        Run(0.1f);
        EXPECT_EQ(drive->City(), c.expectCity);
        ASSERT_NE(drive->Truck(), nullptr) << c.truck;
        // Holds for the cases that name no trailer and for those whose trailer name is refused; a
        // refused trailer gets no substitute, unlike a refused truck.
        EXPECT_EQ(drive->Trailer(), nullptr) << c.trailer;
        // A lower bound, so further warnings in the same round do not fail the case.
        EXPECT_GE(capture.Count("worlddrive:"), c.lines) << c.truck << " " << c.trailer << " " << c.city;
        // A refused name must not be placed even though a template file may exist under it, as for
        // "Base". The Renault rows are left out because there the truck's name is a good one.
        if (std::string(c.truck) != "Renault") {
            EXPECT_NE(drive->TruckTemplate(), std::string("Truck/") + c.truck);
        }
        // Clears the scene so that the next round's load starts without this round's truck.
        engine::SceneManager::UnloadAll();
    }
}

TEST_F(WorldDrive, TheCommandLinesChoicesArrangeTheDriveAndOnlyTheCataloguesRigsArePlaced)
{
    if (!Exists("World") || !Exists("Truck/Renault")) GTEST_SKIP() << "the world or Truck/Renault is not made yet";
    struct Case {
        std::vector<const char*> args;
        const char* expectTruck; // the template placed
        const char* expectCity;
        const char* warns; // part of the one line it logs; null: none
    };
    // The order of the rows matters. The first leaves Calgary in the current context, and the
    // second names no city yet expects Vancouver, so no choice of one round may carry over into
    // the next.
    const Case cases[] = {
        { { "--truck", "Volvo", "--city", "Calgary", "--hour", "21" }, "Truck/Volvo", "Calgary", nullptr },
        { { "--truck", "Base", "--trailer", "Base" }, "Truck/Renault", "Vancouver", "not a truck of the game" },
    };
    for (const Case& c : cases) {
        // Copied because the case is const and the program's name has to be put in front.
        std::vector<const char*> args = c.args;
        args.insert(args.begin(), "longhaul");
        auto parsed = engine::CommandLine::Parse(
            static_cast<int>(args.size()), args.data(), { std::make_shared<checks::WorldDriveCommandLine>() });
        ASSERT_TRUE(parsed) << parsed.error();
        for (const auto& group : parsed->options.commandLineGroups)
            group->Apply(engine::Context::Current());

        engine::LogCapture capture;
        // LoadScene is used instead of Load, which would overwrite the component's fields and hide
        // what the command line chose. The options must be in the context before this call.
        ASSERT_TRUE(LoadScene());
        Run(0.1f);
        ASSERT_NE(drive->Truck(), nullptr);
        EXPECT_EQ(drive->TruckTemplate(), c.expectTruck);
        EXPECT_EQ(drive->City(), c.expectCity);
        EXPECT_EQ(drive->Trailer(), nullptr) << "the trailers' shared base is never placed";
        if (c.warns) {
            // Matches the truck's refusal only once, though the same case also has its trailer
            // refused: the trailer must not log a second line with this text.
            EXPECT_EQ(capture.Count(c.warns), 1u) << "one line";
        }
        engine::SceneManager::UnloadAll();
    }
}

TEST_F(WorldDrive, CouplesTheTrailerAtTheFifthWheelAndPullsIt)
{
    std::string trailerName(game::Custom::kStartingTrailer);
    if (!Exists("World") || !Exists("Truck/Renault") || !Exists("Trailer/" + trailerName))
        GTEST_SKIP() << "the world, Truck/Renault or Trailer/" << trailerName << " is not made yet";
    ASSERT_TRUE(Load("Renault", trailerName));
    Run(2.0f);
    GameObject* trailer = drive->Trailer();
    ASSERT_NE(trailer, nullptr);
    auto* coupling = trailer->Get<engine::TruckTrailer>();
    ASSERT_NE(coupling, nullptr);
    EXPECT_TRUE(coupling->isTrailerConnected);
    EXPECT_EQ(coupling->truck.get(), drive->Truck()->Get<engine::TruckController>());
    auto* joint = coupling->Joint();
    ASSERT_NE(joint, nullptr);
    // The two anchors are the same coupling point as seen from either side of the joint, so their
    // distance is the gap between truck and trailer at the hitch.
    EXPECT_LT(glm::distance(joint->AnchorWorld(), joint->ConnectedAnchorWorld()), 0.05f);
    glm::vec3 from = coupling->Body()->position();
    Run(6.0f, SDLK_w);
    EXPECT_GT(glm::distance(coupling->Body()->position(), from), 8.0f) << "the trailer comes along";
    // Measured again after 300 frames at full throttle, because a joint that holds at rest may
    // still stretch under load.
    EXPECT_LT(glm::distance(joint->AnchorWorld(), joint->ConnectedAnchorWorld()), 0.05f);
}

// The running mode goes from 1 to 2 to 0 and back to 1, so three presses make a full round.
// CabView and the truck's isInterior have to change together, on entering mode 0 and on leaving
// it.
TEST_F(WorldDrive, CKeyCyclesOrbitRoadsideAndCabViews)
{
    ASSERT_TRUE(Load("Renault"));
    Run(0.5f);
    GameObject* truck = drive->Truck();
    ASSERT_NE(truck, nullptr);
    auto* driving = scene->FindOfType<game::VehicleCameraController>(true);
    ASSERT_NE(driving, nullptr);
    ASSERT_EQ(driving->RunningMode(), 1);
    Press(SDLK_c);
    Run(0.1f);
    EXPECT_EQ(driving->RunningMode(), 2) << "the roadside view";
    EXPECT_FALSE(drive->CabView());
    Press(SDLK_c);
    Run(0.1f);
    EXPECT_EQ(driving->RunningMode(), 0);
    EXPECT_TRUE(drive->CabView());
    EXPECT_TRUE(truck->Get<engine::TruckController>()->isInterior);
    // The seat is compared only when the placed truck has this child, so a truck without it does
    // not fail the test.
    if (GameObject* seat = truck->Find("CameraPos/1")) {
        EXPECT_LT(glm::distance(driving->transform().position(), seat->transform().position()), 0.01f);
    }
    Press(SDLK_c);
    Run(0.1f);
    EXPECT_EQ(driving->RunningMode(), 1);
    EXPECT_FALSE(drive->CabView());
    EXPECT_FALSE(truck->Get<engine::TruckController>()->isInterior);
}

TEST_F(WorldDrive, ANewPlacementKeepsTheCabViewOnTheNewTruck)
{
    ASSERT_TRUE(Load("Renault"));
    Run(0.2f);
    // Set directly instead of through the C key, so the test does not depend on the order of the
    // views.
    drive->SetCabView(true);
    Run(0.1f);
    drive->truck = "Volvo";
    // Places again within the loaded scene. From here on the test uses the returned pointer, since
    // the truck placed earlier has been replaced.
    GameObject* truck = drive->Place();
    ASSERT_NE(truck, nullptr);
    Run(0.1f);
    EXPECT_TRUE(drive->CabView());
    EXPECT_TRUE(truck->Get<engine::TruckController>()->isInterior);
    // An assertion, because the next line goes through the pointer that the same search returns.
    ASSERT_NE(truck->Find("Chassis/Head/Interior"), nullptr);
    EXPECT_TRUE(truck->Find("Chassis/Head/Interior")->activeSelf());
}

} // namespace
