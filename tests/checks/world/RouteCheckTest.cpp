// The route check scene "RouteDrive": the drive check's rig with a job's route shown and the
// route follower driving it, run headless for a few seconds.

#include "checks/world/RouteCheck.h"

#include <string>

#include <gtest/gtest.h>

#include "checks/world/RouteFollower.h"
#include "checks/world/WorldDrive.h"
#include "data/Prefs.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Stores.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TruckController.h"
#include "support/DrivingFrame.h"
#include "support/TempDir.h"

namespace {

using engine::GameObject;

// Opens the stores in a temporary folder for each test, so what is saved through them stays apart
// from a player's own data.
class RouteCheckScene : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine::Stores::Open(folder.Path())); }
    // The order matters: the scenes go first, while the stores are still open, then the check for
    // leftovers can run, and the stores close last.
    void TearDown() override
    {
        engine::SceneManager::UnloadAll();
        testing_support::DrivingState::ExpectNothingOutlivedTheScene();
        engine::Stores::Close();
    }
    void Run(engine::Scene& scene, float seconds)
    {
        // Rounded to whole frames of 0.02 s: 0.1 s gives 5 frames, 15 s gives 750.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i)
            testing_support::DrivingFrame(scene, 0.02f);
    }

    // Members are destroyed in reverse order and after TearDown, so the folder goes once the
    // stores are closed, and the driving state is put back last.
    testing_support::DrivingState state;
    testing_support::TempDir folder;
};

TEST_F(RouteCheckScene, ShowsTheRouteToTheNearestDestinationAndDrivesItWithoutTouchingTheSavedJob)
{
    // Neither city belongs to the route the check shows, Vancouver to Calgary, so a job left
    // overwritten would show up in the comparisons below.
    game::Prefs::Job::From = "Ottawa";
    game::Prefs::Job::To = "Quebec";
    auto loaded = engine::SceneManager::LoadNow("RouteDrive");
    // Has to stop the test on failure, as the next line dereferences the result twice.
    ASSERT_TRUE(loaded) << loaded.error();
    engine::Scene& scene = **loaded;
    auto* check = scene.FindOfType<checks::RouteCheck>();
    ASSERT_NE(check, nullptr);
    // Five frames, because the route is not there straight after loading: the check builds it only
    // once the truck is standing.
    Run(scene, 0.1f);
    ASSERT_NE(check->route._navPath.get(), nullptr) << "the route is built once the truck stands";
    EXPECT_EQ(check->Destination(), "Calgary") << "Vancouver's nearest destination";
    EXPECT_TRUE(check->route._navPath->gameObject().activeInHierarchy());
    EXPECT_EQ(std::string(game::Prefs::Job::From), "Ottawa") << "the player's job is put back";
    EXPECT_EQ(std::string(game::Prefs::Job::To), "Quebec");
    EXPECT_NE(scene.Find("Areas/DeliverAreas/Calgary/ParkSpot(Clone)"), nullptr);
    ASSERT_NE(check->Follower(), nullptr);
    EXPECT_EQ(check->Follower()->Legs().front().name, "VancouverExit");

    // With about 12 s spent in the yard, some 3 s remain on the street, enough for the follower to
    // have counted distance along the route.
    Run(scene, 15.0f); // out of the yard (about 12 s) and onto the main street
    auto* drive = scene.FindOfType<checks::WorldDrive>();
    ASSERT_NE(drive, nullptr);
    ASSERT_NE(drive->Trailer(), nullptr) << "the scene couples a trailer";
    auto* controller = drive->Truck()->Get<engine::TruckController>();
    EXPECT_GT(controller->speed, 5.0f) << "the autopilot drives";
    EXPECT_GT(check->Follower()->Travelled(), 0.0f) << "onto the route";
    const engine::Text* km = scene.Find("UI/DashBoard/Nav/Text/KmLeft")->Get<engine::Text>();
    EXPECT_FALSE(km->text.empty());
    // The space is part of the search, so the unit has to stand apart from what comes before it.
    EXPECT_NE(km->text.find(" KM"), std::string::npos) << km->text;
    EXPECT_TRUE(scene.Find("UI/DashBoard/NavPercentage")->activeSelf());
    EXPECT_FLOAT_EQ(check->route._percTotatlKm, 383.0f) << "the check's km, not the saved job's";
}

} // namespace
