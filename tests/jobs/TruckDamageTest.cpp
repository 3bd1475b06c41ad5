/*
 * Checks how contacts wear the truck and its cargo, and what the dashboard shows as they do. The
 * first tests use a nearly empty scene or call the wear formula directly; the rest load the real
 * game scene through TruckDamageGame::Load and then hand contacts to OnContactBegin. Results are
 * read from two places that have to agree, the gauge's fill amount and the saved values in Prefs.
 * Since one contact blocks the following ones for a cooldown, tests that hit twice let game time
 * run in between.
 */
#include "jobs/TruckDamage.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "data/Prefs.h"
#include "driving/DashboardButtons.h"
#include "jobs/ComponentFields.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TruckController.h"
#include "support/MainSceneTest.h"
#include "support/SceneTestBase.h"
#include "support/StartTheDrive.h"

namespace game {
namespace {

class TruckDamageTest : public testing_support::SceneTestBase { };

TEST_F(TruckDamageTest, TruckByDefaultTrailerWhenSet)
{
    testing_support::BuildWithComponent(*scene, "Truck", "TruckDamage", nlohmann::json::object());
    testing_support::BuildWithComponent(*scene, "Trailer", "TruckDamage", { { "isTrailer", true } });
    ASSERT_NE(scene->Find("Truck")->Get<TruckDamage>(), nullptr);
    EXPECT_FALSE(scene->Find("Truck")->Get<TruckDamage>()->isTrailer);
    EXPECT_TRUE(scene->Find("Trailer")->Get<TruckDamage>()->isTrailer);
    // The flag also has to appear in the dumped fields, not just in the live component.
    EXPECT_EQ(testing_support::DumpedFields(*scene, "Trailer", "TruckDamage")["isTrailer"], true);

    // Placing a trailer copies its template; the flag must travel with the copy.
    engine::GameObject* copy = scene->Clone(*scene->Find("Trailer"));
    EXPECT_TRUE(copy->Get<TruckDamage>()->isTrailer);
}

// The scene holds no dashboard objects, so this covers a contact arriving when there is no gauge
// to update. getDamage is true while the part can take a hit, and reads false here because the
// contact has started the cooldown. The 40 m/s hit must not bring up the rescue state either.
TEST_F(TruckDamageTest, WithoutTheDashboardAContactOnlyStartsTheCooldown)
{
    engine::GameObject* truck
        = testing_support::BuildWithComponent(*scene, "Truck", "TruckDamage", nlohmann::json::object());
    engine::GameObject* wall = scene->CreateObject("Wall");
    auto* box = wall->Add<engine::BoxCollider>();
    RunFrame();
    auto* damage = truck->Get<TruckDamage>();
    engine::Contact contact;
    contact.collider = box;
    contact.relativeVelocity = { 0.0f, 0.0f, 40.0f };
    damage->OnContactBegin(contact);
    EXPECT_FALSE(damage->getDamage);
    EXPECT_FALSE(damage->isRescueShowing);
}

// The wear is speed / 800 taken off the condition, and a result of 0.05 or less becomes 0. For
// example 0.09 at 34 m/s leaves 0.09 - 0.0425 = 0.0475, which snaps to 0, while 1.0 at 40 m/s
// leaves 0.95. WornTruck needs no scene, so this is a plain TEST without a fixture.
TEST(TruckDamageWear, ConditionFallsBySpeedOver800AndSnapsToZeroAtFivePerCent)
{
    struct Case {
        float condition, speed, expected;
    };
    const Case cases[] = {
        // condition  speed (m/s)  after
        { 1.0f, 40.0f, 0.95f },
        { 1.0f, 3.0f, 1.0f - 3.0f / 800.0f },
        { 0.5f, 0.0f, 0.5f },
        { 0.1f, 40.0f, 0.0f }, // 0.05 exactly is not above it
        { 0.09f, 34.0f, 0.0f },
        { 0.2f, 800.0f, 0.0f }, // never below 0
        { 0.0f, 1.0f, 0.0f },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TruckDamage::WornTruck(c.condition, c.speed), c.expected, 1e-5f)
            << c.condition << " at " << c.speed;
}

} // namespace
} // namespace game

namespace {

using engine::GameObject;
using game::DashboardButtons;
using game::Prefs;
using game::TruckDamage;

/// The truck (and, with a job, its coupled trailer) on the real game scene, driving; contacts
/// are handed to the damage components as the physics hands them over.
class TruckDamageGame : public testing_support::MainSceneTest {
public:
    // Writes the saved job first, then loads the scene, starts the drive and looks up the damage
    // components. GoogleTest's ASSERT macros only work in functions returning void, so failures
    // here are recorded with EXPECT and reported as false; callers wrap the call in ASSERT_TRUE to
    // stop before using a null pointer.
    bool Load(bool withTrailer)
    {
        TakeJob(withTrailer);
        // Clearing the job id after TakeJob leaves the scene to load without a job.
        if (!withTrailer) Prefs::Job::JobID = 0;
        if (!LoadScene() || !testing_support::StartTheDrive(*scene)) return false;
        truck = init->truck.get();
        EXPECT_NE(truck, nullptr);
        if (!truck) return false;
        truckDamage = truck->Get<TruckDamage>();
        if (withTrailer) {
            GameObject* trailer = scene->FindWithTag("Trailer");
            EXPECT_NE(trailer, nullptr);
            trailerDamage = trailer ? trailer->Get<TruckDamage>() : nullptr;
            EXPECT_NE(trailerDamage, nullptr) << "the placed trailer has no TruckDamage";
            if (!trailerDamage) return false;
            EXPECT_TRUE(trailerDamage->isTrailer);
        }
        EXPECT_NE(truckDamage, nullptr);
        // Whatever touched on the way in has had its cooldown.
        Run(TruckDamage::kCooldownSeconds + 0.1f);
        return truckDamage != nullptr;
    }

    /// A static obstacle on `layer`, out of the truck's way.
    engine::Collider* Obstacle(const std::string& layer)
    {
        GameObject* object = scene->CreateObject("Obstacle" + layer);
        object->SetLayer(engine::Layers::NameToLayer(layer));
        // At 200 m above the truck the box cannot touch it, so the physics reports no contact of
        // its own and Hit alone decides when one happens and how fast it is.
        object->transform().SetPosition(truck->transform().position() + glm::vec3(0.0f, 200.0f, 0.0f));
        return object->Add<engine::BoxCollider>();
    }
    // The direction (0, 0.6, -0.8) has length 1, so the relative velocity's length is exactly
    // `speed`. Being slanted, it also shows that the wear follows the whole length and not a
    // single axis: at 40 m/s the components are 24 and -32.
    static void Hit(TruckDamage& part, engine::Collider& with, float speed)
    {
        engine::Contact contact;
        contact.collider = &with;
        contact.relativeVelocity = glm::vec3(0.0f, 0.6f, -0.8f) * speed;
        part.OnContactBegin(contact);
    }
    // Ring and TextAt dereference what they find without a check, so they may only be called once
    // Load has succeeded and for paths that exist.
    float Ring() const { return Find(TruckDamage::kGaugePath)->Get<engine::Image>()->fillAmount(); }
    std::string TextAt(const std::string& path) const { return Find(path)->Get<engine::Text>()->text; }
    // Sets the saved condition and the gauge together, so that a test starts with the two in
    // agreement. It bypasses OnContactBegin and therefore starts no cooldown.
    void SetCondition(float condition)
    {
        Prefs::TruckDamage = condition;
        Find(TruckDamage::kGaugePath)->Get<engine::Image>()->SetFillAmount(condition);
    }

    // Non-owning pointers into the loaded scene, filled by Load. trailerDamage stays null after
    // Load(false).
    GameObject* truck = nullptr;
    TruckDamage* truckDamage = nullptr;
    TruckDamage* trailerDamage = nullptr;
};

TEST_F(TruckDamageGame, AContactWearsTheTruckOrTheCargoByItsSpeed)
{
    struct Case {
        bool onTrailer;
        const char* layer;
        float speed; ///< m/s
        float truck, cargo; ///< conditions after
    };
    const Case cases[] = {
        // on trailer  other layer   speed   truck after               cargo after
        { false, "Buildings", 40.0f, 0.95f, 1.0f },
        { false, "Traffic", 3.0f, 1.0f - 3.0f / 800.0f, 1.0f },
        { false, "Road", 40.0f, 1.0f, 1.0f },
        { true, "Buildings", 50.0f, 1.0f, 0.95f },
        { true, "Traffic", 3.0f, 1.0f, 1.0f }, // not above the threshold
        { true, "Buildings", 3.5f, 1.0f, 1.0f - 3.5f / 1000.0f },
        { true, "Road", 50.0f, 1.0f, 1.0f },
    };
    ASSERT_TRUE(Load(true));
    EXPECT_FLOAT_EQ(Ring(), 1.0f) << "standing at the yard wore the truck";
    EXPECT_FLOAT_EQ(Prefs::TrailerDamage, 1.0f) << "standing at the yard wore the cargo";
    for (const Case& c : cases) {
        // Both conditions are reset because the cases share one scene, and each case also checks
        // that the part which was not hit kept its 1.0.
        SetCondition(1.0f);
        Prefs::TrailerDamage = 1.0f;
        TruckDamage& part = c.onTrailer ? *trailerDamage : *truckDamage;
        Hit(part, *Obstacle(c.layer), c.speed);
        EXPECT_NEAR(Ring(), c.truck, 1e-5f) << c.layer << " at " << c.speed << (c.onTrailer ? " on the trailer" : "");
        EXPECT_NEAR(Prefs::TruckDamage, c.truck, 1e-5f) << "the saved condition is the ring's";
        EXPECT_NEAR(Prefs::TrailerDamage, c.cargo, 1e-5f) << c.layer << " at " << c.speed;
        EXPECT_FALSE(part.getDamage) << "every contact starts the cooldown, the road's too";
        // Without this wait the next hit on the same part would fall into the cooldown and wear
        // nothing.
        Run(TruckDamage::kCooldownSeconds + 0.1f);
    }
}

// The delays of 2.8 s and 3.1 s bracket the 3 s limit. Two counted hits at 40 m/s leave 1 - 2 *
// 0.05 = 0.90, and a blocked second one leaves 0.95.
TEST_F(TruckDamageGame, OneContactCountsIn3SecondsOfGameTime)
{
    struct Case {
        const char* first; ///< layer of the first contact
        float after; ///< s before the second
        float expected; ///< condition after both, each at 40 m/s
    };
    const Case cases[] = {
        // first contact  second after  condition
        { "Buildings", 0.5f, 0.95f },
        { "Buildings", 2.8f, 0.95f },
        { "Buildings", 3.1f, 0.90f },
        { "Road", 1.0f, 1.0f }, // a landing blocks the crash that follows
        { "Road", 3.1f, 0.95f },
    };
    ASSERT_TRUE(Load(false));
    for (const Case& c : cases) {
        SetCondition(1.0f);
        Hit(*truckDamage, *Obstacle(c.first), 40.0f);
        Run(c.after);
        Hit(*truckDamage, *Obstacle("Buildings"), 40.0f);
        EXPECT_NEAR(Ring(), c.expected, 1e-5f) << c.first << ", then a wall " << c.after << " s later";
        // Measured from the second hit, so it is long enough whether or not that hit started a
        // cooldown.
        Run(TruckDamage::kCooldownSeconds + 0.1f);
    }
}

// Here the physics reports the contact itself, unlike in the tests that use Hit. An impact at 12
// m/s should cost 12 / 800 = 0.015; the bounds accept 9 to 14 m/s, since the truck's speed may
// change a little before it arrives.
TEST_F(TruckDamageGame, DrivingIntoAWallWearsTheTruckByTheImpactSpeed)
{
    struct Case {
        const char* wall;
        float bottom, height; ///< m above the truck's wheels
    };
    const Case cases[] = {
        // wall                      bottom  height
        { "a wall", 0.0f, 3.0f },
        { "a beam only the cab meets", 1.7f, 2.0f },
    };
    ASSERT_TRUE(Load(false));
    const glm::vec3 start = truck->transform().position();
    const glm::quat heading = truck->transform().rotation();
    const glm::vec3 forward = truck->transform().forward();
    for (const Case& c : cases) {
        SetCondition(1.0f);
        truck->transform().SetPositionAndRotation(start, heading);
        // 10 m ahead, and the truck sent at it at 12 m/s.
        GameObject* wall = scene->CreateObject(c.wall);
        wall->SetLayer(engine::Layers::NameToLayer("Buildings"));
        // The box is centred on its object, so half the height is added to the bottom edge: the
        // beam sits at 1.7 + 1.0 = 2.7 m and spans 1.7 to 3.7 m.
        wall->transform().SetPositionAndRotation(
            start + forward * 10.0f + glm::vec3(0.0f, c.bottom + c.height * 0.5f, 0.0f), heading);
        wall->Add<engine::BoxCollider>()->size = glm::vec3(8.0f, c.height, 0.5f);
        truck->Get<engine::Rigidbody>()->SetVelocity(forward * 12.0f);
        // Long enough to cover the 10 m, which take about 0.8 s at 12 m/s, yet shorter than the
        // cooldown, so only one contact can count.
        Run(1.5f);
        EXPECT_LT(Ring(), 1.0f - 9.0f / 800.0f) << c.wall << " did not wear the truck";
        EXPECT_GT(Ring(), 1.0f - 14.0f / 800.0f) << c.wall << " wore more than its speed";
        EXPECT_FLOAT_EQ(Prefs::TruckDamage, Ring());
        // The wall goes before the cooldown runs out, so the truck resting against it cannot be
        // worn again and the next case finds the way clear.
        engine::Scene::Destroy(wall);
        Run(TruckDamage::kCooldownSeconds + 0.1f);
    }
}

// Each hit at 16 m/s costs 0.02, so the condition goes from 0.33 to 0.31 and then to 0.29,
// crossing the limit on the second hit.
TEST_F(TruckDamageGame, BelowThirtyPerCentTheEngineWarningShowsOnceFor10Seconds)
{
    const std::string message = "UI/DashBoard/RPM/TruckDamage/Message";
    ASSERT_TRUE(Load(false));
    SetCondition(0.33f);
    Hit(*truckDamage, *Obstacle("Buildings"), 16.0f); // 0.31: not yet
    EXPECT_FALSE(Active(message));
    Run(TruckDamage::kCooldownSeconds + 0.1f);
    Hit(*truckDamage, *Obstacle("Buildings"), 16.0f); // 0.29
    ASSERT_TRUE(Active(message));
    EXPECT_EQ(TextAt(message + "/Image/Text"), "Engine needs to be repaired!");
    EXPECT_TRUE(truckDamage->messageShown);
    Run(9.8f);
    EXPECT_TRUE(Active(message));
    Run(0.4f);
    EXPECT_FALSE(Active(message));
    // Wearing on does not warn again.
    Hit(*truckDamage, *Obstacle("Buildings"), 16.0f);
    // The last hit was 10.2 s ago, so this one is past the cooldown and takes the condition to
    // 0.27. The message still stays hidden, as messageShown was set by the first warning.
    EXPECT_FALSE(Active(message));
    EXPECT_TRUE(truck->Get<engine::TruckController>()->engineRunning) << "a worn truck still runs";
}

// The notice and the current job share one line of the dashboard, so showing one hides the other.
// A hit at 50 m/s takes 50 / 1000 = 0.05 off the cargo, which the text gives as 5 %.
TEST_F(TruckDamageGame, ACargoHitShowsTheNoticeOnTheJobLineFor3Seconds)
{
    const std::string line = "UI/DashBoard/BottomBg/";
    ASSERT_TRUE(Load(true));
    ASSERT_TRUE(Active(line + "CurrentJob"));
    Hit(*trailerDamage, *Obstacle("Buildings"), 50.0f);
    EXPECT_TRUE(Active(line + "CargoDamage"));
    EXPECT_FALSE(Active(line + "CurrentJob"));
    EXPECT_EQ(TextAt(line + "CargoDamage"), "Cargo damaged! 5 % damage");
    Run(2.9f);
    EXPECT_TRUE(Active(line + "CargoDamage"));
    Run(0.2f);
    EXPECT_FALSE(Active(line + "CargoDamage"));
    EXPECT_TRUE(Active(line + "CurrentJob"));
    // A hit on the truck wears the truck only: the job line stays.
    Hit(*truckDamage, *Obstacle("Buildings"), 50.0f);
    EXPECT_FALSE(Active(line + "CargoDamage"));
}

TEST_F(TruckDamageGame, AWreckSnapsToZeroStopsTheEngineAndShowsTheSignUntilRepaired)
{
    const std::string sign = "UI/DashBoard/RPM/TruckDamage/Wreck";
    ASSERT_TRUE(Load(false));
    auto* controller = truck->Get<engine::TruckController>();
    ASSERT_TRUE(controller->engineRunning);
    DashboardButtons* buttons = DashboardButtons::Of(*scene);
    ASSERT_NE(buttons, nullptr);

    SetCondition(0.08f);
    Hit(*truckDamage, *Obstacle("Buildings"), 24.0f); // 0.05 left: not above it
    EXPECT_EQ(Ring(), 0.0f);
    EXPECT_EQ(Prefs::TruckDamage, 0.0f);
    EXPECT_TRUE(Active(sign));
    EXPECT_FALSE(Active("UI/DashBoard/RPM/TruckDamage/Message")) << "the sign takes the warning's place";
    EXPECT_TRUE(truckDamage->isRescueShowing);
    EXPECT_TRUE(buttons->isWreckOrFuelOut);
    Run(0.5f);
    EXPECT_FALSE(controller->engineRunning);
    buttons->OnClick("StartStop");
    // The same 2.5 s are enough for the engine to be running after the repair below, so a start
    // button that worked would show up here.
    Run(2.5f);
    EXPECT_FALSE(controller->engineRunning) << "the start button started a wrecked truck";
    EXPECT_TRUE(Active(sign)) << "the sign stays until a repair";

    // The roadside repair (free here) restarts it; a second wreck of the same truck is a wreck too.
    buttons->RepairService(true, 0);
    Run(2.5f);
    EXPECT_FALSE(Active(sign));
    EXPECT_TRUE(controller->engineRunning);
    SetCondition(0.09f);
    Run(TruckDamage::kCooldownSeconds + 0.1f);
    Hit(*truckDamage, *Obstacle("Buildings"), 40.0f);
    // Fails if anything from the first wreck outlasts the repair and keeps the second from being
    // noticed. The hit leaves 0.09 - 0.05 = 0.04, which again snaps to 0.
    EXPECT_TRUE(Active(sign));
    Run(0.5f);
    EXPECT_FALSE(controller->engineRunning);
}

} // namespace
