/*
 * Runs RouteAutodrive in the game's main scene and checks when it takes the truck and when it
 * gives it back. A test loads the scene, adds the component, gets past the start shot with
 * StartTheDrive and steps one frame, after which the autodrive should have the truck if a coupled
 * job exists. While it drives, a RouteFollower is in the scene, the truck's AIController flag is
 * set and a notice is on screen; a driving key ends all three.
 */
#include "checks/world/RouteAutodrive.h"

#include <gtest/gtest.h>

#include "checks/world/RouteFollower.h"
#include "data/Prefs.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TruckController.h"
#include "support/MainSceneTest.h"
#include "support/StartTheDrive.h"

namespace checks {
namespace {

using engine::GameObject;

/// The game scene with a coupled job restored, and the autodrive beside it.
class RouteAutodriveTest : public testing_support::MainSceneTest {
protected:
    // The job has to be taken before the scene loads, since loading is what restores it. It
    // returns void because the ASSERT macros need that.
    void Start()
    {
        TakeJob(true);
        ASSERT_TRUE(LoadScene());
        autodrive = scene->CreateObject("Autodrive check")->Add<RouteAutodrive>();
        truck = init->truck->Get<engine::TruckController>();
        ASSERT_NE(truck, nullptr);
        // The traffic would need a driver who watches the road.
        if (GameObject* traffic = init->truck->Find("TrafficSpawner")) {
            // Cars already on the road are switched off one by one, then the spawner's own object
            // below.
            if (auto* spawner = traffic->Get<engine::TrafficSpawner>())
                for (engine::TrafficCar* car : spawner->Vehicles())
                    car->gameObject().SetActive(false);
            traffic->SetActive(false);
        }
    }
    // True only if the text exists, is active together with its parents and reads exactly as
    // kNotice. A missing notice leaves text null, so the last line stops before it uses the
    // notice.
    bool NoticeShown() const
    {
        GameObject* notice = Find("UI/Autodrive/Text");
        auto* text = notice ? notice->Get<engine::Text>() : nullptr;
        return text && notice->activeInHierarchy() && text->text == RouteAutodrive::kNotice;
    }

    // Both point to components of the loaded scene and do not own them; after Quit and another
    // LoadScene they have to be fetched again before use.
    RouteAutodrive* autodrive = nullptr;
    engine::TruckController* truck = nullptr;
};

TEST_F(RouteAutodriveTest, DrivesTheCoupledRouteOnceTheDriveStartsAndLetsGoAtAKey)
{
    Start();
    Run(1.0f);
    EXPECT_FALSE(autodrive->Driving()) << "not during the start shot";
    ASSERT_TRUE(testing_support::StartTheDrive(*scene));
    Frame();
    ASSERT_TRUE(autodrive->Driving());
    EXPECT_TRUE(NoticeShown());
    const glm::vec3 from = truck->transform().position();
    Run(10.0f);
    EXPECT_GT(glm::distance(truck->transform().position(), from), 20.0f) << "the truck drove off along the route";
    EXPECT_TRUE(truck->AIController);

    // Any driving key takes the truck back, for good on this job.
    Frame(SDLK_s);
    // The frame before held the key down. Releasing it here shows that the autodrive stays off
    // without the key, and the further second at the end that it does not come back later.
    engine::Input::InjectKey(SDLK_s, false);
    Frame();
    EXPECT_FALSE(autodrive->Driving());
    EXPECT_FALSE(NoticeShown());
    EXPECT_EQ(Find("Autodrive"), nullptr) << "the follower went";
    EXPECT_FALSE(truck->AIController) << "the keys drive the truck again";
    Run(1.0f);
    EXPECT_FALSE(autodrive->Driving());
}

TEST_F(RouteAutodriveTest, ADriveResumedHalfWayRunsTheRestOfTheRouteInOrder)
{
    // Saved on the route well past the origin: the chain still starts at the origin's exit.
    Start();
    ASSERT_TRUE(testing_support::StartTheDrive(*scene));
    Frame();
    ASSERT_TRUE(autodrive->Driving());
    auto* follower = scene->FindOfType<RouteFollower>();
    ASSERT_NE(follower, nullptr);
    // The length and the halfway point are kept as copies, because the follower belongs to the
    // scene that Quit ends.
    const float whole = follower->PathLength();
    ASSERT_FALSE(follower->Legs().empty());
    EXPECT_EQ(follower->Legs().front().name, "VancouverExit");
    EXPECT_EQ(follower->Legs().back().name, "CalgaryEnter");
    const glm::vec3 halfWay = follower->Path()[follower->Path().size() / 2];
    Quit();
    // Written between Quit and the next load, so that the load starts from it. The point is the
    // middle one by index, raised half a metre above the path.
    game::Prefs::LastPosition = halfWay + glm::vec3(0.0f, 0.5f, 0.0f);
    ASSERT_TRUE(LoadScene());
    autodrive = scene->CreateObject("Autodrive check")->Add<RouteAutodrive>();
    ASSERT_TRUE(testing_support::StartTheDrive(*scene));
    Frame();
    ASSERT_TRUE(autodrive->Driving());
    follower = scene->FindOfType<RouteFollower>();
    ASSERT_NE(follower, nullptr);
    // The same length within a metre means that the path was built whole again, not just from the
    // truck onwards.
    EXPECT_NEAR(follower->PathLength(), whole, 1.0f);
    EXPECT_EQ(follower->Legs().back().name, "CalgaryEnter");
    Run(0.5f);
    // The tolerance is a tenth of the route, as the middle point by index need not lie at exactly
    // half the length: on a 1000 m route, 400 to 600 m would pass.
    EXPECT_NEAR(follower->Travelled(), whole / 2.0f, whole / 10.0f) << "it picks the truck up where it stands";
}

TEST_F(RouteAutodriveTest, WithoutACoupledJobItDoesNothing)
{
    // No job is taken here. The drive is still started, so that the start shot cannot be the
    // reason for the autodrive staying idle.
    ASSERT_TRUE(LoadScene());
    auto* idle = scene->CreateObject("Autodrive check")->Add<RouteAutodrive>();
    ASSERT_TRUE(testing_support::StartTheDrive(*scene));
    Run(1.0f);
    EXPECT_FALSE(idle->Driving());
    EXPECT_EQ(Find("UI/Autodrive"), nullptr);
}

} // namespace
} // namespace checks
