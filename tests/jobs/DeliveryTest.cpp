/*
 * Takes a delivery from arrival to payout on a small scene built by hand. The running job lives in
 * Prefs, which the fixture fills and the payout changes; the tests then compare Prefs with the
 * texts of the JobDone panel. The payout is started directly through AutoPark, by the park button
 * that a DeliverArea shows, or by a ParkSpot once the trailer stands in it. Trigger callbacks are
 * called by hand, without physics, while the ring and the slowed time need frames to pass. The
 * judging of a parked trailer is also tested alone, without a scene.
 */
#include <chrono>
#include <functional>
#include <thread>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "data/Prefs.h"
#include "data/RvTools.h"
#include "jobs/DeliverArea.h"
#include "jobs/JobFunctions.h"
#include "jobs/JobList.h"
#include "jobs/ParkSpot.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Templates.h"
#include "platform/social/GamesService.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Stores.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/BuildDocument.h"
#include "support/SceneTestBase.h"
#include "support/TempDir.h"

namespace game {
namespace {

using engine::GameObject;

/// The interface's two delivery panels, a destination with its park spot, and a truck and
/// trailer made of bare colliders, with a running Vancouver → Calgary job.
class Delivery : public testing_support::SceneTestBase {
protected:
    void SetUp() override
    {
        // Opened before anything is written to Prefs, which the job set up below goes into.
        ASSERT_TRUE(engine::Stores::Open(data.Path()));
        // The names and tags matter. Calgary and Vancouver match the job's To and From. Rig has
        // both the Player tag and a TruckController, while Stray has only the tag, to show that
        // the tag alone is not enough. The colliders sit on untagged children, so the areas have
        // to find the tagged object from the collider that touched them. No positions are given,
        // so everything starts at the origin.
        testing_support::BuildDocument(*scene, R"json([
            {"name": "UI", "children": [
                {"name": "DashBoard", "children": [{"name": "BottomBg", "children": [
                    {"name": "CurrentJob", "components": [{"type": "Text", "text": "Vancouver to Calgary"}]}]}]},
                {"name": "Autopark", "template": "UI/Autopark"},
                {"name": "JobDone", "template": "UI/JobDone"}]},
            {"name": "Areas", "children": [{"name": "DeliverAreas", "children": [
                {"name": "Calgary", "components": [{"type": "DeliverArea"}], "children": [
                    {"name": "ParkSpot(Clone)", "components": [{"type": "ParkSpot"}]}]},
                {"name": "Vancouver", "components": [{"type": "DeliverArea"}]}]}]},
            {"name": "Truck", "children": [{"name": "Arrow", "components": [{"type": "PointerArrow"}]}]},
            {"name": "Rig", "tag": "Player", "components": [{"type": "TruckController"}], "children": [
                {"name": "PlayerTraffic", "components": [{"type": "BoxCollider"}]}]},
            {"name": "Stray", "tag": "Player", "children": [{"name": "Box", "components": [{"type": "BoxCollider"}]}]},
            {"name": "Cargo", "tag": "Trailer", "children": [{"name": "Collider", "components": [{"type": "BoxCollider"}]}]}
        ])json");
        jf = scene->Find("UI/JobDone")->Get<JobFunctions>();
        ASSERT_NE(jf, nullptr);
        Prefs::Job::JobID = 7;
        Prefs::Job::From = std::string("Vancouver");
        Prefs::Job::To = std::string("Calgary");
        Prefs::Job::Reward = 1000.0f;
        Prefs::Job::Km = 970;
        Prefs::IsTrailerContacted = true;
        // 1 stands for intact cargo; lower values are damage.
        Prefs::TrailerDamage = 1.0f;
        Prefs::Level = 1;
        Prefs::Xp = 0;
        Prefs::Money = 5000.0f;
        // Lets the new components go through one frame before a test calls them.
        RunFrame();
    }
    void TearDown() override
    {
        // The scene goes while the stores are still open. Time scale and step are global and
        // outlive the scene, so they are put back here, or a test that ends in slowed time would
        // slow the next one.
        scene.reset();
        engine::Time::SetScale(1.0f);
        engine::Time::SetFixedStep(engine::VehicleSettings::Get().fixedTimeStep);
        engine::Stores::Close();
    }
    // The path is relative to the JobDone panel and must lead to an object with a Text, as nothing
    // is checked here.
    std::string TextOf(const std::string& path) const
    {
        return scene->Find("UI/JobDone/" + path)->Get<engine::Text>()->text;
    }
    // Counts the parents too: a child that is switched on under a hidden panel is not shown.
    bool Shown(const std::string& path) const { return scene->Find(path)->activeInHierarchy(); }
    engine::Collider& ColliderOf(const char* path) const { return *scene->Find(path)->Get<engine::BoxCollider>(); }

    testing_support::TempDir data;
    JobFunctions* jf = nullptr;
};

TEST_F(Delivery, AutomaticParkPaysTheRewardWithoutBonus)
{
    // True stands for automatic parking, which earns no bonus; false, in the next test, stands for
    // parking by driving.
    jf->AutoPark(true);
    EXPECT_FLOAT_EQ(scene->Find("UI/JobDone/Panel/Top/Logo/Ring")->Get<engine::Image>()->fillAmount(), 0.0f)
        << "the ring starts at the experience held before";
    EXPECT_EQ(Prefs::Job::JobID, 0);
    EXPECT_FALSE(Prefs::IsTrailerContacted);
    // 5000 held before plus the reward of 1000.
    EXPECT_FLOAT_EQ(Prefs::Money, 6000.0f);
    EXPECT_FLOAT_EQ(jf->totalRew, 1000.0f);
    EXPECT_EQ(TextOf("Panel/Content/Park"), "-");
    EXPECT_EQ(TextOf("Panel/Content/ParkXP"), "-");
    EXPECT_EQ(TextOf("Panel/Content/Damage"), "€ 0,00") << "intact cargo";
    EXPECT_EQ(TextOf("Panel/Content/DamageXP"), "0,00 XP");
    EXPECT_EQ(TextOf("Panel/Top/Lvl"), "Lvl 1");
    EXPECT_TRUE(Shown("UI/JobDone"));
    EXPECT_FALSE(Shown("UI/Autopark"));
    EXPECT_EQ(scene->Find("UI/DashBoard/BottomBg/CurrentJob")->Get<engine::Text>()->text, game::JobList::kFreeDriveLine)
        << "the job line says how to find work again";
    EXPECT_EQ(Prefs::Xp, 166) << "1000 / 6, cut";
}

TEST_F(Delivery, ParkingByDrivingAddsTheBonusAndDamageTakesItsShare)
{
    Prefs::TrailerDamage = 0.4f;
    jf->AutoPark(false);
    // The reward of 1000, plus 100 for the parking, less 120 for the damage, makes 980.
    EXPECT_FLOAT_EQ(jf->totalRew, 1000.0f + 100.0f - 120.0f);
    EXPECT_EQ(TextOf("Panel/Content/Park"), RvTools::MoneyStr(100.0f));
    EXPECT_EQ(TextOf("Panel/Content/ParkXP"), "100 XP");
    EXPECT_EQ(TextOf("Panel/Content/Damage"), RvTools::MoneyStr(-120.0f));
    EXPECT_EQ(TextOf("Panel/Content/DamageXP"), RvTools::NumberStr(-40.0f) + " XP");
    EXPECT_FLOAT_EQ(Prefs::TrailerDamage, 1.0f) << "the next job starts intact";
}

TEST_F(Delivery, StatisticsCountTheJobAndTheShownDistance)
{
    // Starting values other than 0 show that the delivery adds to the totals instead of replacing
    // them.
    Prefs::CompetedJobs = 3;
    Prefs::DistanceDriven = 100;
    Prefs::MoneyEarnt = 50.0f;
    jf->AutoPark(true);
    EXPECT_EQ(Prefs::CompetedJobs, 4);
    // The distance credited may differ from the job's 970 km by −10 to +9, so the test takes the
    // credited value from Prefs and demands that the panel shows the same one.
    const int km = Prefs::DistanceDriven - 100;
    EXPECT_GE(km, 970 - 10);
    EXPECT_LE(km, 970 + 9);
    EXPECT_EQ(TextOf("Panel/Top/Dist/Text"), std::to_string(km) + " KM");
    EXPECT_FLOAT_EQ(Prefs::MoneyEarnt, 1050.0f);
}

TEST_F(Delivery, ADeliveryReportsTheScoresAndTheNewAchievementsOnlyWhileSignedIn)
{
    // Sends files written under the data directory to the test's temporary one.
    engine::Paths::SetDataDir(data.Path());
    engine::GamesService& games = engine::GamesService::Get();
    engine::GamesServiceConfig quick = games.Config();
    quick.signInDelaySeconds = quick.reportDelaySeconds = quick.pictureDelaySeconds = 0.01f;
    games.Configure(quick);
    // Answers are handed over through DeliverAnswers, so waiting means calling it about once a
    // millisecond until the condition holds or the rounds run out. The last check gives the
    // result, so a timeout returns false instead of hanging.
    auto settle = [&](const std::function<bool()>& done, int most = 3000) {
        for (int i = 0; i < most && !done(); ++i) {
            games.DeliverAnswers();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    constexpr const char* kFirstJobFlag = "ondsad3k3kk3xylcn";

    jf->AutoPark(true);
    // The condition never holds, so all 100 rounds run; that nothing arrives can only be shown by
    // waiting.
    settle([] { return false; }, 100); // five times the answers' delay: whatever would come has come
    EXPECT_FALSE(games.BestScore("completedjobs")) << "signed out, nothing is reported";
    EXPECT_EQ(engine::PlainStore::Main().GetInt(kFirstJobFlag), 0);

    bool signedIn = false;
    // The callback writes to a local variable, which has to live until the answer has come; the
    // next line waits for it.
    games.SignIn([&](bool ok) { signedIn = ok; });
    ASSERT_TRUE(settle([&] { return signedIn; }));
    // The first delivery set the job to 0, which means none, so a second payout needs a new job.
    Prefs::Job::JobID = 8;
    Prefs::IsTrailerContacted = true;
    jf->AutoPark(true);
    ASSERT_TRUE(settle([&] { return engine::PlainStore::Main().GetInt(kFirstJobFlag) == 1; }))
        << "the first delivery's achievement, confirmed by the service";
    EXPECT_TRUE(games.IsUnlocked("ontheroad"));
    EXPECT_FALSE(games.IsUnlocked("enthusiastic")) << "20 jobs are still to come";
    // The score is the running total, so the delivery made while signed out is included: 2, not 1.
    EXPECT_EQ(games.BestScore("completedjobs"), 2);
    EXPECT_EQ(games.BestScore("distancedriven"), static_cast<int64_t>(Prefs::DistanceDriven));
}

TEST_F(Delivery, ALevelJumpUsesTheOldThresholdAndTheRingCountsUp)
{
    Prefs::Xp = 900;
    // 15000 / 6 = 2500 XP, and with the 900 held that makes 3400. The threshold of level 1, 1000
    // XP, is used for each step: three levels up, 400 left. With thresholds rising on the way
    // (1000, then 1200) it would end at level 3 with 1200 left.
    Prefs::Job::Reward = 15000.0f; // 2,500 XP
    jf->AutoPark(true);
    EXPECT_EQ(Prefs::Level, 4);
    EXPECT_EQ(Prefs::Xp, 400);
    EXPECT_EQ(jf->lvlRaised, 3);
    // Runs until the raised levels are counted down and the ring is moving, or doubling is no
    // longer offered. The frame limit turns a stalled animation into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 2000 && jf->CanDouble() && (jf->lvlRaised > 0 || !jf->startAnimate); ++i)
        RunFrame();
    EXPECT_FLOAT_EQ(engine::Time::Scale(), JobFunctions::kSlowTimeScale) << "time slows under the panel";
    for (int i = 0; i < 4000 && jf->startAnimate; ++i)
        RunFrame();
    EXPECT_FALSE(jf->startAnimate) << "the ring stops by itself";
    EXPECT_EQ(TextOf("Panel/Top/Lvl"), "Lvl 4");
    EXPECT_EQ(TextOf("Panel/Top/XP"), "400 / " + std::to_string(RvTools::XpToLevelUp(4)));
}

TEST_F(Delivery, NothingIsPaidTwice)
{
    jf->AutoPark(true);
    // The first call left JobID at 0, so this one finds no job to pay for.
    jf->AutoPark(true);
    EXPECT_FLOAT_EQ(Prefs::Money, 6000.0f);
    EXPECT_EQ(Prefs::CompetedJobs, 1);
}

TEST_F(Delivery, DoublingPaysOnceAndLeavesEarningsAlone)
{
    jf->AutoPark(true);
    // Double alone pays nothing here; DoubleReward is the call that pays.
    jf->Double();
    EXPECT_FLOAT_EQ(Prefs::Money, 6000.0f) << "no free double without a video";
    jf->DoubleReward();
    // The second call must change nothing: 6000 + 1000 = 7000 and not 8000. MoneyEarnt stays at
    // 1000, although the panel's total shows 2000.
    jf->DoubleReward();
    EXPECT_FLOAT_EQ(Prefs::Money, 7000.0f);
    EXPECT_FLOAT_EQ(Prefs::MoneyEarnt, 1000.0f);
    EXPECT_EQ(TextOf("Panel/Content/Total"), RvTools::MoneyStr(2000.0f));
    EXPECT_FALSE(scene->Find("UI/JobDone/Panel/Double")->Get<engine::Button>()->interactable());
}

TEST_F(Delivery, ContinueGivesNormalTimeBack)
{
    jf->AutoPark(true);
    // Time slows only some frames after the payout, so the test first runs until the ring starts,
    // to have slowed time that Continue can undo.
    for (int i = 0; i < 200 && !jf->startAnimate; ++i)
        RunFrame();
    ASSERT_FLOAT_EQ(engine::Time::Scale(), JobFunctions::kSlowTimeScale);
    jf->Continue();
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
    EXPECT_EQ(engine::Time::FixedStep(), engine::VehicleSettings::Get().fixedTimeStep);
    EXPECT_FALSE(Shown("UI/JobDone"));
    // The trailer's removal takes effect with the next frame, not inside Continue.
    RunFrame();
    EXPECT_EQ(scene->FindWithTag("Trailer"), nullptr) << "the delivered trailer goes";
}

TEST_F(Delivery, ContinueBeforeTimeSlowsLeavesItNormal)
{
    jf->AutoPark(true);
    jf->Continue();
    // The slowdown was still to come when Continue was called. These frames give it the chance to
    // happen late, which would leave the player driving in slow motion.
    RunFrames(60);
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
}

TEST_F(Delivery, OnlyTheTruckAtItsDestinationGetsTheParkButton)
{
    auto& calgary = *scene->Find("Areas/DeliverAreas/Calgary")->Get<DeliverArea>();
    // The three entries that must be refused come before the accepted one, as the panel would
    // otherwise already be showing.
    calgary.OnTriggerEnter(ColliderOf("Stray/Box"));
    EXPECT_FALSE(Shown("UI/Autopark")) << "a Player-tagged object that is no vehicle";
    calgary.OnTriggerEnter(ColliderOf("Cargo/Collider"));
    EXPECT_FALSE(Shown("UI/Autopark"));
    scene->Find("Areas/DeliverAreas/Vancouver")->Get<DeliverArea>()->OnTriggerEnter(ColliderOf("Rig/PlayerTraffic"));
    EXPECT_FALSE(Shown("UI/Autopark")) << "not the destination";
    calgary.OnTriggerEnter(ColliderOf("Rig/PlayerTraffic"));
    ASSERT_TRUE(Shown("UI/Autopark/Bg/Button"));
    EXPECT_FALSE(Shown("UI/Autopark/Bg/Slider"));
    EXPECT_FALSE(Shown("Truck/Arrow"));
    calgary.OnTriggerEnter(ColliderOf("Rig/PlayerTraffic")); // in and in again binds once
    // Pays like automatic parking: 5000 + 1000, without the bonus.
    scene->Find("UI/Autopark/Bg/Button")->Get<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(Prefs::Job::JobID, 0);
    EXPECT_FLOAT_EQ(Prefs::Money, 6000.0f);
}

TEST_F(Delivery, LeavingTheDestinationHidesTheParkButton)
{
    auto& calgary = *scene->Find("Areas/DeliverAreas/Calgary")->Get<DeliverArea>();
    calgary.OnTriggerEnter(ColliderOf("Rig/PlayerTraffic"));
    calgary.OnTriggerExit(ColliderOf("Rig/PlayerTraffic"));
    EXPECT_FALSE(Shown("UI/Autopark"));
}

TEST_F(Delivery, LeavingTheStartWithoutTheTrailerShowsTheArrow)
{
    Prefs::IsTrailerContacted = false;
    // Hidden by hand first, so that only the exit below can have shown it.
    scene->Find("Truck/Arrow")->SetActive(false);
    scene->Find("Areas/DeliverAreas/Vancouver")->Get<DeliverArea>()->OnTriggerExit(ColliderOf("Rig/PlayerTraffic"));
    EXPECT_TRUE(Shown("Truck/Arrow"));
}

TEST_F(Delivery, TheTrailerReversedIntoTheSpotCompletesTheJob)
{
    auto& spot = *scene->Find("Areas/DeliverAreas/Calgary/ParkSpot(Clone)")->Get<ParkSpot>();
    engine::Collider& trailer = ColliderOf("Cargo/Collider");
    // Turned by 180°, since a trailer backed into the spot faces against the spot's heading. At 8
    // m it is still too far away, so the slider shows and the job goes on.
    scene->Find("Cargo")->transform().SetPositionAndRotation(
        glm::vec3(0, 0, 8), glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
    spot.OnTriggerEnter(trailer);
    spot.OnTriggerStay(trailer);
    EXPECT_TRUE(Shown("UI/Autopark/Bg/Slider"));
    EXPECT_EQ(spot.lastMenu, "slider");
    scene->Find("Cargo")->transform().SetPositionAndRotation(
        glm::vec3(0, 0, 2), glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
    // At 2 m, under the limit of 3 m, the same callback completes the job without a button. The
    // 100 XP show that it counts as parked by driving.
    spot.OnTriggerStay(trailer);
    EXPECT_EQ(Prefs::Job::JobID, 0);
    EXPECT_EQ(TextOf("Panel/Content/ParkXP"), "100 XP");
}

TEST_F(Delivery, TheJobsParkSpotFromItsTemplateCompletesTheJobToo)
{
    // The spot the route places is a copy of the template "ParkSpot": it must judge the trailer.
    GameObject* original = engine::Templates::Load("ParkSpot");
    ASSERT_NE(original, nullptr);
    GameObject* area = scene->Find("Areas/DeliverAreas/Calgary");
    // Destroying is deferred, so the flush below is needed to have the fixture's own spot gone
    // before the copy takes its place.
    engine::Scene::Destroy(area->Find("ParkSpot(Clone)"));
    scene->FlushDestroys();
    GameObject* copy = scene->Clone(*original, area);
    ParkSpot* spot = copy->Get<ParkSpot>();
    ASSERT_NE(spot, nullptr) << "the template has no ParkSpot: reversing into it never completes a job";
    // Gives the fresh copy a frame before its callbacks are called.
    RunFrame();
    engine::Collider& trailer = ColliderOf("Cargo/Collider");
    scene->Find("Cargo")->transform().SetPositionAndRotation(
        glm::vec3(0, 0, 1), glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
    spot->OnTriggerEnter(trailer);
    spot->OnTriggerStay(trailer);
    EXPECT_EQ(Prefs::Job::JobID, 0);
    EXPECT_EQ(TextOf("Panel/Content/Park"), RvTools::MoneyStr(100.0f));
}

// Judge needs no scene or saved job, so this is a plain test without the fixture.
TEST(ParkSpot, JudgesHeadingAndDistance)
{
    struct Case {
        float trailerYaw; // degrees; the spot heads 0
        glm::vec3 trailer; // m from the spot's centre
        const char* mode;
        float percent; // -1: not measured
    };
    // The bar is 100 − d² × 100 / 170, with d the distance in metres: 2.9 m gives about 95.1 and
    // 20 m about −135.3, so it is not clamped at 0. Parking needs d below 3, as exactly 3 m is
    // still "slider". A yaw of 540° counts as 180°.
    const Case cases[] = {
        { 0.0f, { 0, 0, 0 }, "wrong", -1 }, // facing the spot's forward direction
        { 120.0f, { 0, 0, 0 }, "wrong", -1 }, // the limit still counts as wrong
        { -170.0f, { 0, 0, 10 }, "slider", 100.0f - 100.0f * 100.0f / 170.0f },
        { 180.0f, { 0, 0, 3.0f }, "slider", 100.0f - 9.0f * 100.0f / 170.0f },
        { 180.0f, { 0, 0, 2.9f }, "park", 100.0f - 2.9f * 2.9f * 100.0f / 170.0f },
        { 540.0f, { 1, 0, 1 }, "park", 100.0f - 2.0f * 100.0f / 170.0f }, // a heading beyond a turn
        { 150.0f, { 0, 0, 20 }, "slider", 100.0f - 400.0f * 100.0f / 170.0f }, // far: the bar below 0
    };
    for (const Case& c : cases) {
        // Set to −1 so that a "wrong" verdict, which must leave it untouched, can be told from a
        // measured value.
        float percent = -1.0f;
        EXPECT_EQ(ParkSpot::Judge({ 0, 0, 0 }, 0.0f, c.trailer, c.trailerYaw, percent), c.mode) << c.trailerYaw;
        EXPECT_NEAR(percent, c.percent, 1e-3f) << c.trailerYaw;
    }
    // Yaw takes a rotation and answers in degrees, the unit that Judge expects.
    EXPECT_NEAR(ParkSpot::Yaw(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))), 90.0f, 1e-3f);
}

} // namespace
} // namespace game
