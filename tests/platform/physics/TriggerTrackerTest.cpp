/*
 * Checks which enter, stay and exit reports trigger volumes and the objects passing through them
 * receive, counted step by step. A recorder component on each side collects events such as
 * "enter:Ball", and the expected counts follow from the 0.02 s step and the geometry. An overlap
 * gives one enter in its first step, one stay in each further step and one exit once it ends. The
 * scripted suite runs a table of ways in and out; the single tests cover compounds, pairs of
 * triggers, layers, receivers that interfere or throw, and scene unloading.
 */
#include "platform/physics/TriggerTracker.h"

#include <gmock/gmock.h>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/scene/SceneManager.h"
#include "support/TempDir.h"

using physics_test::ReportRecorder;
using testing::ElementsAre;

namespace {

// Holds one volume and one ball with their recorders. The pointers stay null until Place is
// called, and they do not own what they point to.
class TriggerTrackerTest : public physics_test::PhysicsFixture {
protected:
    // Without gravity the balls keep exactly to the paths they are given, on which the step counts
    // rest.
    TriggerTrackerTest() { engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 }); }

    /// A 2 m trigger cube at the origin and a ball, each with a recorder.
    void Place(const glm::vec3& ballAt, float ballRadius = 0.5f)
    {
        volume = TriggerBox("Volume", { 0, 0, 0 }, { 2, 2, 2 });
        volumeLog = volume->gameObject().Add<ReportRecorder>();
        ball = Ball("Ball", ballAt, ballRadius);
        // Spin is left undamped; the paths themselves come only from the velocity or the
        // transform.
        ball->SetAngularDrag(0.0f);
        ballLog = ball->gameObject().Add<ReportRecorder>();
    }

    engine::BoxCollider* volume = nullptr;
    ReportRecorder* volumeLog = nullptr;
    engine::Rigidbody* ball = nullptr;
    ReportRecorder* ballLog = nullptr;
};

// The ways for the ball to get in and out of the volume; each is played by one case of the switch
// in the test.
enum class Script {
    DriveThrough, ///< 5 m/s along x through the middle
    StopInside, ///< the same, stopped half way until it falls asleep
    GrazeCorner, ///< diagonally past a vertical edge, inside its box but 7 cm off the shape
    CutCorner, ///< diagonally across a vertical edge
    TeleportInAndOut, ///< placed inside for three steps, then far away
    TeleportThrough, ///< placed inside and away again before any step
    DestroyInside,
    DeactivateInside,
    DisableColliderInside,
    DeactivateVolume, ///< the volume itself goes while the ball is inside
};

// Expected counts for one script. Where one side can no longer listen, they apply to the side that
// still can.
struct TriggerCase {
    const char* name;
    Script script;
    int enters; // reports each side gets
    int stays;
    int exits;
};

// Adds the two motions used by the scripts. The starting points are shifted by 0.05 m so that no
// step ends exactly at a touching position.
class TriggerScriptTest : public TriggerTrackerTest, public ::testing::WithParamInterface<TriggerCase> {
protected:
    /// Sends the ball along x + z = 2 (1 + offset) past the edge at (1, 1), 0.1 m per step along x.
    void Diagonal(float offset)
    {
        // The ball's line passes the edge at a distance of offset * sqrt(2). With 0.4 that is
        // 0.566 m, 7 cm more than the radius of 0.5; with 0.3 it is 0.424 m, which overlaps.
        Place({ 1.0f + offset - 3.05f, 0, 1.0f + offset + 3.05f });
        ball->SetVelocity(glm::vec3(5.0f, 0, -5.0f));
        Step(30);
        // Nearest the edge: the boxes around the two shapes overlap whether the shapes do or not.
        EXPECT_TRUE(volume->bounds().Intersects(ball->gameObject().Get<engine::SphereCollider>()->bounds()));
        // Carries the ball well clear of the volume, so that an exit that is due has been
        // reported.
        Step(31);
    }
    /// Positions at the end of step k: x = -3.05 + 0.1 k, inside for k = 16..45.
    void Drive() { ball->SetVelocity({ 5, 0, 0 }); }
};

// Plays one script and compares the counts. Scripts that end with break are checked on both sides
// at the bottom; those that return have lost one listener and check the other side themselves.
TEST_P(TriggerScriptTest, GivesExactEnterStayAndExitCountsOnBothSides)
{
    const TriggerCase& c = GetParam();
    switch (c.script) {
    case Script::DriveThrough:
        Place({ -3.05f, 0, 0 });
        Drive();
        Step(80);
        break;
    case Script::StopInside:
        Place({ -3.05f, 0, 0 });
        Drive();
        Step(30);
        // After 30 steps the ball is at x = -0.05 and has had its enter and 14 stays. The 150
        // steps that follow add one stay each, including those spent asleep: 164.
        ball->SetVelocity({ 0, 0, 0 });
        Step(150);
        EXPECT_TRUE(ball->IsSleeping()) << "asleep inside, it still stays";
        break;
    case Script::GrazeCorner:
        Diagonal(0.4f);
        break;
    case Script::CutCorner:
        Diagonal(0.3f);
        break;
    case Script::TeleportInAndOut:
        Place({ -10, 0, 0 });
        Step(5);
        ball->transform().SetPosition({ 0.2f, 0, 0 });
        // Three steps inside make one enter and two stays.
        Step(3);
        ball->transform().SetPosition({ 10, 0, 0 });
        Step(3);
        break;
    case Script::TeleportThrough:
        Place({ -10, 0, 0 });
        Step(5);
        // Both moves happen between two steps, so no step ever finds the ball inside, and the path
        // between the places does not count.
        ball->transform().SetPosition({ 0, 0, 0 });
        ball->transform().SetPosition({ 10, 0, 0 });
        Step(3);
        break;
    case Script::DestroyInside:
        Place({ 0, 0, 0 });
        Step(5);
        engine::Scene::Destroy(&ball->gameObject());
        // Destroy only marks the object, so these two steps still add stays: 4 + 2 = 6.
        Step(2);
        EXPECT_EQ(volumeLog->Count("exit"), 0) << "the object is only gone at the end of the frame";
        ballLog->events.clear();
        ballLog->counts.clear();
        // Carries out the pending destroy. The ball and ballLog must not be touched after this
        // call, hence the return before the shared checks.
        EndFrame();
        Step(5);
        // The ball's own log went with it; the volume's is checked below for both.
        EXPECT_EQ(volumeLog->Count("enter"), c.enters);
        EXPECT_EQ(volumeLog->Count("stay"), c.stays);
        EXPECT_EQ(volumeLog->Count("exit"), c.exits);
        return;
    case Script::DeactivateInside:
        Place({ 0, 0, 0 });
        Step(5);
        ball->gameObject().SetActive(false);
        Step(5);
        // The ball is off before its exit comes due, so only the volume receives one. The two
        // sides differ, which the shared checks would not accept.
        EXPECT_EQ(ballLog->Count("exit"), 0) << "an inactive object hears nothing";
        EXPECT_EQ(volumeLog->Count("enter"), c.enters);
        EXPECT_EQ(volumeLog->Count("stay"), c.stays);
        EXPECT_EQ(volumeLog->Count("exit"), c.exits);
        return;
    case Script::DisableColliderInside:
        Place({ 0, 0, 0 });
        Step(5);
        // Only the collider goes; the ball's object stays active, so both sides hear the exit and
        // the shared checks apply.
        ball->gameObject().Get<engine::SphereCollider>()->SetEnabled(false);
        Step(5);
        break;
    case Script::DeactivateVolume:
        Place({ 0, 0, 0 });
        Step(5);
        // The mirror image of DeactivateInside: now the ball is the side that still hears the
        // exit.
        volume->gameObject().SetActive(false);
        Step(5);
        EXPECT_EQ(volumeLog->Count("exit"), 0) << "an inactive object hears nothing";
        EXPECT_EQ(ballLog->Count("enter"), c.enters);
        EXPECT_EQ(ballLog->Count("stay"), c.stays);
        EXPECT_EQ(ballLog->Count("exit"), c.exits);
        return;
    }
    // The reports are symmetric, so both recorders must show the same numbers.
    for (ReportRecorder* log : { volumeLog, ballLog }) {
        SCOPED_TRACE(log->gameObject().Name());
        EXPECT_EQ(log->Count("enter"), c.enters);
        EXPECT_EQ(log->Count("stay"), c.stays);
        EXPECT_EQ(log->Count("exit"), c.exits);
    }
    if (c.enters > 0) {
        // Guards the calls to front() below, which must not be made on an empty list.
        ASSERT_FALSE(volumeLog->events.empty());
        ASSERT_FALSE(ballLog->events.empty());
        EXPECT_EQ(volumeLog->events.front(), "enter:Ball");
        EXPECT_EQ(ballLog->events.front(), "enter:Volume");
    }
}

// DriveThrough overlaps in 30 steps, which gives 1 enter and 29 stays. CutCorner overlaps only in
// the four steps 29 to 32, when the ball's centre is within 0.5 m of the edge: 1 enter and 3
// stays.
INSTANTIATE_TEST_SUITE_P(Scripts, TriggerScriptTest,
    ::testing::Values(
        // name                   script                          enters stays exits
        TriggerCase { "DriveThrough", Script::DriveThrough, 1, 29, 1 },
        TriggerCase { "StopInside", Script::StopInside, 1, 164, 0 },
        TriggerCase { "GrazeCorner", Script::GrazeCorner, 0, 0, 0 },
        TriggerCase { "CutCorner", Script::CutCorner, 1, 3, 1 },
        TriggerCase { "TeleportInAndOut", Script::TeleportInAndOut, 1, 2, 1 },
        TriggerCase { "TeleportThrough", Script::TeleportThrough, 0, 0, 0 },
        TriggerCase { "DestroyInside", Script::DestroyInside, 1, 6, 1 },
        TriggerCase { "DeactivateInside", Script::DeactivateInside, 1, 4, 1 },
        TriggerCase { "DisableColliderInside", Script::DisableColliderInside, 1, 4, 1 },
        TriggerCase { "DeactivateVolume", Script::DeactivateVolume, 1, 4, 1 }),
    [](const auto& info) { return std::string(info.param.name); });

// Each switch is followed by three steps. The full event list is compared, as the order matters
// here: the exit must come between the two visits, and the return must count as an enter, not as
// another stay.
TEST_F(TriggerTrackerTest, ComingBackAfterBeingSwitchedOffEntersAgain)
{
    Place({ 0, 0, 0 });
    Step(3);
    ball->gameObject().SetActive(false);
    Step(3);
    ball->gameObject().SetActive(true);
    Step(3);
    EXPECT_THAT(volumeLog->events,
        ElementsAre("enter:Ball", "stay:Ball", "stay:Ball", "exit:Ball", "enter:Ball", "stay:Ball", "stay:Ball"));
}

// A truck made of two child boxes under one body drives through the volume. Reports are per
// collider, but they reach both the collider's own object and the object that holds the body.
TEST_F(TriggerTrackerTest, AChildColliderReportsItselfAndItsBodyHearsToo)
{
    volume = TriggerBox("DeliverArea", { 0, 0, 0 }, { 4, 4, 4 });
    volumeLog = volume->gameObject().Add<ReportRecorder>();
    engine::GameObject* truck = Object("Truck", { -10, 0, 0 });
    truck->SetTag("Player");
    auto* body = truck->Add<engine::Rigidbody>();
    auto* truckLog = truck->Add<ReportRecorder>();
    engine::GameObject* cab = Object("Cab", { -10, 0, 1 }, truck);
    cab->Add<engine::BoxCollider>()->size = { 2, 2, 1 };
    auto* cabLog = cab->Add<ReportRecorder>();
    engine::GameObject* bed = Object("Bed", { -10, 0, -2 }, truck);
    bed->Add<engine::BoxCollider>()->size = { 2, 1, 3 };
    body->SetVelocity({ 5, 0, 0 });

    // 140 steps at 5 m/s cover 14 m, from x = -10 to 4. The boxes leave at x = 3, so both exits
    // are in.
    Step(140);
    // Each child of the compound enters on its own, named as itself, with the truck as parent.
    EXPECT_EQ(volumeLog->Count("enter"), 2);
    EXPECT_EQ(volumeLog->Count("exit"), 2);
    std::vector<std::string> entered;
    // Keeps the names of what entered by dropping the six characters of "enter:". Both boxes reach
    // the volume in the same step, so the order is left open.
    for (const std::string& event : volumeLog->events)
        if (event.starts_with("enter:")) entered.push_back(event.substr(6));
    EXPECT_THAT(entered, testing::UnorderedElementsAre("Cab", "Bed"));
    // The cab's object hears about its own collider; the body's object hears about both.
    EXPECT_THAT(cabLog->events, testing::Contains("enter:DeliverArea"));
    EXPECT_EQ(cabLog->Count("enter"), 1);
    EXPECT_EQ(truckLog->Count("enter"), 2);
    EXPECT_EQ(truckLog->Count("exit"), 2);
}

// Neither shape of such a pair is solid, but one body between them is enough for a report.
TEST_F(TriggerTrackerTest, TwoTriggersMeetWhenOneHasABody)
{
    // The coupling aid: a trigger on a waiting (kinematic) trailer and one on the moving truck.
    engine::GameObject* trailer = Object("Trailer", { 0, 0, 0 });
    // Kinematic, so the trailer stays at the origin however the truck arrives.
    trailer->Add<engine::Rigidbody>()->SetKinematic(true);
    engine::GameObject* aid = Object("Static", { 0, 0, 0 }, trailer);
    auto* aidVolume = aid->Add<engine::BoxCollider>();
    aidVolume->isTrigger = true;
    auto* aidLog = aid->Add<ReportRecorder>();

    engine::Rigidbody* truck = Crate("Truck", { -6, 0, 0 }, { 1, 1, 1 });
    engine::GameObject* point = Object("ConnectCollider", { -6, 0, 0 }, &truck->gameObject());
    point->Add<engine::SphereCollider>()->isTrigger = true;
    // 60 steps take the truck from x = -6 to 0, through the zone at -3 and into the aid, where it
    // ends.
    truck->SetVelocity({ 5, 0, 0 });

    // Two static volumes never report each other.
    TriggerBox("Zone", { -3, 0, 0 }, { 1, 1, 1 })->gameObject().Add<ReportRecorder>();
    Step(60);
    EXPECT_EQ(aidLog->Count("enter"), 2) << "the truck's box and its trigger point";
    EXPECT_THAT(aidLog->events, testing::Contains("enter:ConnectCollider"));
    // The zone has no body at all and still hears both the truck's box and its trigger point,
    // since the truck brings the body.
    EXPECT_EQ(scene->Find("Zone")->Get<ReportRecorder>()->Count("enter"), 2);
}

// Ignored layers must suppress the enter, and lifting the rule while the shapes already overlap
// must bring it.
TEST_F(TriggerTrackerTest, LayersThatIgnoreEachOtherDoNotTrigger)
{
    Place({ -3.05f, 0, 0 });
    ball->gameObject().SetLayer(9);
    engine::Physics::IgnoreLayerCollision(0, 9);
    ball->SetVelocity({ 5, 0, 0 });
    // After 40 steps the ball is at x = 0.95, inside since step 16, so only the layer rule can
    // explain the missing enter.
    Step(40);
    EXPECT_EQ(volumeLog->Count("enter"), 0);
    engine::Physics::IgnoreLayerCollision(0, 9, false);
    Step(1);
    EXPECT_EQ(volumeLog->Count("enter"), 1) << "the matrix counts from the next step";
}

// Reports of one step are handed out one after another, so a receiver can change the state of an
// object whose report is still due.
TEST_F(TriggerTrackerTest, AReceiverMaySwitchOffWhatIsStillWaitingForItsReport)
{
    // Two balls enter in the same step; the first report switches the other ball off.
    struct Switcher : engine::Component {
        // References that can be tested for a live object, as the balls belong to the scene and
        // not to this component.
        std::vector<engine::ObjRef<engine::GameObject>> balls;
        void OnTriggerEnter(engine::Collider& other) override
        {
            for (auto& ball : balls)
                if (ball && ball.get() != &other.gameObject()) ball->SetActive(false);
        }
    };
    volume = TriggerBox("Volume", { 0, 0, 0 }, { 2, 2, 2 });
    volumeLog = volume->gameObject().Add<ReportRecorder>();
    engine::Rigidbody* first = Ball("First", { -10, 0, 0 });
    engine::Rigidbody* second = Ball("Second", { -10, 0, 5 });
    auto* switcher = volume->gameObject().Add<Switcher>();
    switcher->balls = { &first->gameObject(), &second->gameObject() };
    // Both balls first take a step outside, at different z, so that the move below brings them in
    // together.
    Step();
    first->transform().SetPosition({ 0, 0, -0.5f });
    second->transform().SetPosition({ 0, 0, 0.5f });
    // Which ball is reported first is left open, so only counts are checked: the one that remains
    // gives 1 enter and 2 stays.
    Step(3);
    // The other ball's enter was still due when it went: it neither entered nor left.
    EXPECT_EQ(volumeLog->Count("enter"), 1);
    EXPECT_EQ(volumeLog->Count("exit"), 0);
    EXPECT_EQ(volumeLog->Count("stay"), 2);
}

// An exception from one receiver must cost only that receiver its report: the recorder on the same
// object and the one on the ball must both get theirs.
TEST_F(TriggerTrackerTest, AThrowingReceiverIsLoggedAndTheOthersStillHear)
{
    struct Thrower : engine::Component {
        void OnTriggerEnter(engine::Collider&) override { throw std::runtime_error("boom"); }
    };
    Place({ 0, 0, 0 });
    volume->gameObject().Add<Thrower>();
    // Has to exist before the step, as it collects what is logged while it lives.
    engine::LogCapture capture;
    Step();
    EXPECT_EQ(capture.Count("physics: Thrower on 'Volume' failed in OnTriggerEnter: boom"), 1u);
    EXPECT_EQ(volumeLog->Count("enter"), 1);
    EXPECT_EQ(ballLog->Count("enter"), 1);
}

// The truck sits inside the city's volume when the whole scene is replaced. That must pass without
// exits, unlike destroying a single object inside a volume.
TEST_F(TriggerTrackerTest, UnloadingASceneIsNotLeavingItsVolumes)
{
    testing_support::TempDir assets;
    // Scenes are found by name below the asset directory, so it must point at the temporary files
    // before the first load.
    engine::Paths::SetAssetDir(assets.Path());
    assets.Write("scenes/Zone.json", R"({"objects": [
      {"name": "City", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [10, 10, 10]}]},
      {"name": "Truck", "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]}]})");
    assets.Write("scenes/Menu.json", R"({"objects": [{"name": "Bg"}]})");
    ASSERT_TRUE(engine::SceneManager::LoadNow("Zone"));
    auto* cityLog = engine::SceneManager::Find("City")->Add<ReportRecorder>();
    auto* truckLog = engine::SceneManager::Find("Truck")->Add<ReportRecorder>();
    Step(3);
    ASSERT_EQ(cityLog->Count("enter"), 1);
    int exitsSeen = 0;
    // Counts into a variable outside the scene, because a recorder that goes with its scene cannot
    // be asked afterwards. The variable must outlive the components that point to it.
    struct ExitCounter : engine::Component {
        int* exits = nullptr;
        void OnTriggerExit(engine::Collider&) override { ++*exits; }
    };
    engine::SceneManager::Find("City")->Add<ExitCounter>()->exits = &exitsSeen;
    engine::SceneManager::Find("Truck")->Add<ExitCounter>()->exits = &exitsSeen;
    (void)truckLog;

    ASSERT_TRUE(engine::SceneManager::LoadNow("Menu"));
    EXPECT_EQ(exitsSeen, 0);
    Step();
    engine::SceneManager::UnloadAll();
}

} // namespace
