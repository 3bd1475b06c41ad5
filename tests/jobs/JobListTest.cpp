/*
 * Tests the job board, from drawing trailers and wording the rows up to taking, cancelling and
 * previewing jobs in the loaded main scene. The static JobList functions are checked without a
 * scene. The JobBoard fixture loads one and works through UI paths and Prefs, and JobBoardMap adds
 * the menu map beside the board. The driver level has to be set before OpenIn, because the list is
 * built there. The outcome of a job is read back from Prefs::Job, where a JobID of 0 means that
 * none is running.
 */
#include "jobs/JobList.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "data/Prefs.h"
#include "jobs/OpenJobList.h"
#include "jobs/SetCity.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/MainSceneTest.h"
#include "support/StartTheDrive.h"
#include "world/OrbitMap.h"

namespace game {
namespace {

TEST(JobListDraws, RepeatsOnlyWhenTooFewTrailersAndNoneAllowedMeansTheFirst)
{
    // Seeding the shared source makes the draws below come out the same on each run, so a failure
    // can be reproduced.
    engine::Random::Seed(7);
    const std::vector<int32_t> three = JobList::DrawTrailers(3, 12);
    EXPECT_EQ(std::set<int32_t>(three.begin(), three.end()).size(), 3u) << "enough trailers: no repeats";
    // Six draws from two trailers cannot avoid repeats, so only the range is checked: an index of
    // 2 would lie past the two allowed.
    for (int32_t d : JobList::DrawTrailers(6, 2)) {
        EXPECT_GE(d, 0);
        EXPECT_LT(d, 2);
    }
    // With no trailer allowed the result still has one entry per job, each pointing at the first
    // trailer, instead of coming back empty.
    EXPECT_EQ(JobList::DrawTrailers(4, 0), (std::vector<int32_t> { 0, 0, 0, 0 }));
}

TEST(JobListTexts, RowsAndRefusals)
{
    JobList::Job job;
    job.To = "Calgary";
    job.Km = 100;
    // 1250 for 100 km is 12.5 per km, which is why the rating is searched for "12" below; the
    // search leaves the number of decimals open.
    job.Reward = 1250.0f;
    job.RequiredLevel = 3;
    job.Name = "FoodTank";
    const struct {
        int32_t level;
        bool owned;
        // showLevel is expected while the driver is below the required level 3, whether or not the
        // trailer is owned. ok needs both: reaching level 3 exactly is enough, but not without the
        // trailer.
        bool showLevel, ok;
    } cases[] = {
        { 1, false, true, false },
        { 1, true, true, false },
        { 3, false, false, false },
        { 3, true, false, true },
    };
    for (const auto& c : cases) {
        const JobList::RowTexts t = JobList::TextsOf(job, c.level, c.owned);
        EXPECT_EQ(t.header, "To Calgary");
        EXPECT_EQ(t.distance, "100 KM");
        EXPECT_EQ(t.level, "Lvl 3");
        EXPECT_NE(t.rating.find(" / KM"), std::string::npos);
        EXPECT_NE(t.rating.find("12"), std::string::npos) << t.rating;
        EXPECT_EQ(t.showLevel, c.showLevel) << c.level;
        EXPECT_EQ(t.ok, c.ok) << c.level << c.owned;
    }
    // The same offer ends all three refusals. Its line breaks and colour tag are part of the text
    // and have to match exactly.
    const std::string ad = " \r\n\r\n <color=green>You can watch an ad to unlock trailer once for free</color>";
    // The two flags are level reached and trailer owned, in that order. Each false one adds its
    // own obstacle to the wording, and with both false the sentence names both.
    EXPECT_EQ(JobList::RefusalText(5, false, false), "You need to be Level 5 and a trailer suitable for this job" + ad);
    EXPECT_EQ(JobList::RefusalText(5, false, true), "You need to be Level 5 to get this job" + ad);
    EXPECT_EQ(JobList::RefusalText(5, true, false),
        "You don't own a trailer suitable for this job, you can buy this trailer from garage" + ad);
}

// Opens the board in a chosen city of a freshly loaded main scene. The board pointer is null until
// OpenIn has run, and it points at a component of the scene, so it must not outlive that scene.
class JobBoard : public testing_support::MainSceneTest {
protected:
    JobList* board = nullptr;

    // Returns void because the ASSERT macros leave the enclosing function with a plain return,
    // which a function with a result would not compile.
    void OpenIn(const std::string& city)
    {
        ASSERT_TRUE(LoadScene());
        // The city has to be stored and both panels active before SetList runs, since SetList
        // picks the jobs by the current city.
        Prefs::CurrentCity = city;
        Find("UI/SettingsPanel")->SetActive(true);
        Find("UI/SettingsPanel/Navigation")->SetActive(true);
        board = Find("UI/SettingsPanel/Navigation")->Get<JobList>();
        ASSERT_NE(board, nullptr);
        board->SetList();
    }
    // A missing object or Text gives a marker that contains the path, so a failed comparison names
    // what was not found instead of dereferencing null.
    std::string TextAt(const std::string& path) const
    {
        engine::GameObject* o = Find(path);
        engine::Text* t = o ? o->Get<engine::Text>() : nullptr;
        return t ? t->text : "<missing " + path + ">";
    }
    // The result points into board->jobs and is good only while that vector is not rebuilt; a test
    // that needs the values after acting on the board copies them first. It is null when no job
    // goes to that city.
    const JobList::Job* JobTo(const std::string& to) const
    {
        for (const JobList::Job& j : board->jobs)
            if (j.To == to) return &j;
        return nullptr;
    }
};

TEST_F(JobBoard, OneJobPerDestinationWithTrailersTheLevelAllowsAndRewardsInRange)
{
    Prefs::Level = 1;
    OpenIn("Vancouver");
    const SetCity* zone = Find("Areas/Cities/Vancouver")->Get<SetCity>();
    // An empty zone would let the loop below pass without looking at a single job, so it is ruled
    // out first.
    ASSERT_FALSE(zone->jobs.empty());
    ASSERT_EQ(board->jobs.size(), zone->jobs.size());
    for (size_t i = 0; i < board->jobs.size(); ++i) {
        const JobList::Job& j = board->jobs[i];
        // Ids start at 1, which leaves 0 free to mean that no job is taken.
        EXPECT_EQ(j.JobID, static_cast<int32_t>(i) + 1);
        EXPECT_EQ(j.From, "Vancouver");
        EXPECT_EQ(j.Name, "CurtainSide") << "level 1 allows only the first trailer";
        // The bounds are the rates 8 and 12.1 per km times 1.02, the factor for a level 1 trailer,
        // with half a unit allowed for rounding. A 100 km job therefore has to pay between 815.5
        // and 1234.7.
        EXPECT_GE(j.Reward, 8.0f * j.Km * 1.02f - 0.5f);
        EXPECT_LE(j.Reward, 12.1f * j.Km * 1.02f + 0.5f);
        EXPECT_TRUE(Active("UI/SettingsPanel/Navigation/Jobs/ScrollView/Viewport/Content/Job" + std::to_string(i + 1)));
        EXPECT_EQ(TextAt("UI/SettingsPanel/Navigation/Jobs/ScrollView/Viewport/Content/Job" + std::to_string(i + 1)
                      + "/Header/Text"),
            "To " + j.To);
    }
    // Reopening in the same city keeps the list.
    const float reward = board->jobs.front().Reward;
    board->SetList();
    // Rates are drawn at random, so a rebuilt list would almost surely carry a different reward;
    // exact equality shows that the old list was kept.
    EXPECT_EQ(board->jobs.front().Reward, reward);
}

TEST_F(JobBoard, HigherLevelsDrawFromMoreTrailersInCatalogueOrder)
{
    Prefs::Level = 3;
    OpenIn("Vancouver");
    // Which trailer a job gets is random, so membership is checked instead of one name per job.
    // Any other name would mean that the draw went past the trailers level 3 allows.
    for (const JobList::Job& j : board->jobs)
        EXPECT_TRUE(j.Name == "CurtainSide" || j.Name == "Container" || j.Name == "FoodTank") << j.Name;
}

// Clicks the real buttons instead of calling GetJob, so the wiring of the row, the take button and
// the confirmation is covered as well.
TEST_F(JobBoard, TakingAnOwnedJobAsksThenSpawnsTheTrailerAndShowsTheCurrentJob)
{
    Prefs::Level = 1;
    OpenIn("Vancouver");
    const JobList::Job* job = JobTo("Calgary");
    ASSERT_NE(job, nullptr);
    const int32_t id = job->JobID;
    const float reward = job->Reward;
    engine::Button* take = Find("UI/SettingsPanel/Navigation/Jobs/GetJob/Button")->Get<engine::Button>();
    EXPECT_FALSE(take->interactable()) << "nothing picked yet";
    // Row objects carry the job's id in their names, so this click selects the Calgary job
    // wherever it stands in the list.
    Find("UI/SettingsPanel/Navigation/Jobs/ScrollView/Viewport/Content/Job" + std::to_string(id))
        ->Get<engine::Button>()
        ->onClick.Invoke();
    EXPECT_TRUE(
        Active("UI/SettingsPanel/Navigation/Jobs/ScrollView/Viewport/Content/Job" + std::to_string(id) + "/Highlight"));
    ASSERT_TRUE(take->interactable());
    take->onClick.Invoke();
    EXPECT_TRUE(Active("UI/SettingsPanel/Navigation/Jobs/Warn/Sure"));
    EXPECT_EQ(static_cast<int32_t>(Prefs::Job::JobID), 0) << "asking takes nothing yet";
    Find("UI/SettingsPanel/Navigation/Jobs/Warn/Sure/Yes")->Get<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(static_cast<int32_t>(Prefs::Job::JobID), id);
    EXPECT_EQ(static_cast<std::string>(Prefs::Job::To), "Calgary");
    // The comparison is exact because the reward offered on the board has to be stored as it is,
    // not drawn again when the job is taken.
    EXPECT_EQ(static_cast<float>(Prefs::Job::Reward), reward);
    EXPECT_NE(scene->FindWithTag("Trailer"), nullptr);
    EXPECT_TRUE(Active("UI/SettingsPanel/Navigation/Panel/CurrentJob"));
    EXPECT_EQ(TextAt("UI/SettingsPanel/Navigation/Panel/CurrentJob/Path"), "Vancouver to Calgary");
    // rfind starting at position 0 can match only at the beginning, so this is a prefix test; what
    // follows the city is left open.
    EXPECT_EQ(TextAt("UI/DashBoard/BottomBg/CurrentJob").rfind("To: Calgary, ", 0), 0u);
}

TEST_F(JobBoard, WithoutTheLevelOrTrailerTheWarningExplainsAndNothingIsGranted)
{
    // A high level brings trailers into the draw that have not been bought, which gives the search
    // below something to find. The loop does not stop at a match, so the last such job is used.
    Prefs::Level = 20;
    OpenIn("Vancouver");
    const JobList::Job* locked = nullptr;
    for (const JobList::Job& j : board->jobs)
        if (!Prefs::GetTruckBought(j.Name)) locked = &j;
    ASSERT_NE(locked, nullptr);
    const int32_t id = locked->JobID;
    board->GetJob(id, false, false);
    EXPECT_TRUE(Active("UI/SettingsPanel/Navigation/Jobs/Warn/NotOk"));
    EXPECT_FALSE(Active("UI/SettingsPanel/Navigation/Jobs/Warn/Sure"));
    // The confirmation flag is set this time, but the trailer is still not owned, so the ownership
    // rule has to hold at the moment of granting too.
    board->GetJob(id, true, false);
    EXPECT_EQ(static_cast<int32_t>(Prefs::Job::JobID), 0) << "'sure' alone never grants a job";
    board->GetJobFromAd(false);
    EXPECT_TRUE(Active("UI/SettingsPanel/Navigation/Jobs/JobFromAd"));
    board->WatchAd();
    EXPECT_EQ(static_cast<int32_t>(Prefs::Job::JobID), 0) << "no advertisement, no free job";
    // ... and the offer says so instead of closing as if the button did nothing.
    EXPECT_TRUE(Active("UI/SettingsPanel/Navigation/Jobs/JobFromAd"));
    EXPECT_EQ(TextAt("UI/SettingsPanel/Navigation/Jobs/JobFromAd/Panel/Text"),
        "No ad is available right now. Try again later.");
    // The same button object serves each offer. The disabled state left by the failed attempt
    // therefore has to be undone when the offer is opened again, or later offers could not be
    // accepted.
    const auto* watch = Find("UI/SettingsPanel/Navigation/Jobs/JobFromAd/Panel/Button")->Get<engine::Button>();
    EXPECT_FALSE(watch->interactable());
    board->CloseWarn();
    board->GetJobFromAd(false);
    EXPECT_TRUE(watch->interactable()) << "offered afresh the next time";
    // A granted reward takes it without the dialog.
    JobList::rewardedGetJob();
    // The reward callback takes no id, so the job it grants has to be the one the board remembered
    // from the earlier calls.
    EXPECT_EQ(static_cast<int32_t>(Prefs::Job::JobID), id);
}

TEST_F(JobBoard, CancellingChargesAFifthAndLeavesMoneySpent)
{
    Prefs::Level = 1;
    OpenIn("Vancouver");
    const int32_t id = board->jobs.front().JobID;
    // Id and reward are copied by value, so the checks below do not depend on what the list holds
    // after the job is taken and cancelled.
    const float reward = board->jobs.front().Reward;
    // The balance is kept smaller than the fee on purpose: a reward of 1000 would cost 200 and
    // leave -190. MoneySpent starts away from zero so that both a reset and an added fee would
    // show.
    Prefs::Money = 10.0f;
    Prefs::MoneySpent = 55.0f;
    // With the confirmation already given and the trailer owned, the job is granted at once
    // without the dialog.
    board->GetJob(id, true, false);
    ASSERT_EQ(static_cast<int32_t>(Prefs::Job::JobID), id);
    board->CancelJob();
    // A frame passes before the trailer and the dashboard line are looked at, so that the
    // cancellation can take effect in the scene.
    Frame();
    EXPECT_EQ(static_cast<int32_t>(Prefs::Job::JobID), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(Prefs::Money), 10.0f - reward / 5.0f) << "the balance may go negative";
    EXPECT_FLOAT_EQ(static_cast<float>(Prefs::MoneySpent), 55.0f);
    EXPECT_EQ(scene->FindWithTag("Trailer"), nullptr);
    EXPECT_TRUE(Active("UI/SettingsPanel/Navigation/Panel/NoJob"));
    EXPECT_EQ(TextAt("UI/DashBoard/BottomBg/CurrentJob"), game::JobList::kFreeDriveLine);
}

TEST_F(JobBoard, OutsideCitiesTheHintShows)
{
    // Without a current city there is no zone to take destinations from, so the list has to be
    // empty and the hint stands in its place.
    OpenIn("");
    EXPECT_TRUE(board->jobs.empty());
    EXPECT_TRUE(Active("UI/SettingsPanel/Navigation/Jobs/GoToCity"));
}

TEST_F(JobBoard, ThePointOpensTheBoardOnlyWithoutARunningJob)
{
    ASSERT_TRUE(LoadScene());
    Prefs::CurrentCity = "Vancouver";
    // The city is switched on by hand, since the truck is not driven through a streaming zone
    // here.
    Find("Map/Cities/Vancouver")->SetActive(true);
    engine::GameObject* pointObject = Find("Map/Cities/Vancouver/VancouverRepair/Jobs");
    ASSERT_NE(pointObject, nullptr);
    OpenJobList* point = pointObject->Get<OpenJobList>();
    engine::GameObject* body = scene->FindWithTag("PlayerTraffic");
    ASSERT_NE(body, nullptr);
    // This collider is handed straight to the trigger methods, so no physics step has to move the
    // truck in or out of the point.
    engine::Collider* collider = body->Get<engine::Collider>();
    ASSERT_NE(collider, nullptr);

    // Saved standing in the point: the prompt waits for the engine-start shot to hand over
    // instead of covering the start button.
    point->OnTriggerEnter(*collider);
    EXPECT_FALSE(Active("UI/ShowJobList")) << "not over the start shot";
    ASSERT_TRUE(testing_support::StartTheDrive(*scene));
    // Stay has to bring up the prompt, not a second enter: the truck has been inside since before
    // the start, so no new enter would arrive.
    point->OnTriggerStay(*collider);
    EXPECT_TRUE(Active("UI/ShowJobList")) << "once the drive has begun";
    point->OnTriggerExit(*collider);
    EXPECT_FALSE(Active("UI/ShowJobList"));

    // Any id other than 0 marks a running job, which is enough to keep the prompt closed; writing
    // 0 below frees the point again.
    Prefs::Job::JobID = 3;
    point->OnTriggerEnter(*collider);
    EXPECT_FALSE(Active("UI/ShowJobList"));
    Prefs::Job::JobID = 0;
    point->OnTriggerEnter(*collider);
    ASSERT_TRUE(Active("UI/ShowJobList"));
    // A computer car leaving the point leaves the prompt to the truck.
    engine::GameObject* car = scene->CreateObject("PassingCar");
    auto* carBody = car->Add<engine::BoxCollider>();
    point->OnTriggerExit(*carBody);
    EXPECT_TRUE(Active("UI/ShowJobList"));
    Find("UI/ShowJobList/Bg/Yes")->Get<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(Active("UI/SettingsPanel/Navigation/Jobs"));
    EXPECT_FALSE(Active("UI/ShowJobList"));
    // Opening the board through the point also selects the first job, so its row is highlighted
    // without a click.
    EXPECT_TRUE(Active("UI/SettingsPanel/Navigation/Jobs/ScrollView/Viewport/Content/Job1/Highlight"));
    // The prompt was already closed by Yes, so this exit checks that the entered flag is cleared
    // even with nothing left to hide.
    point->OnTriggerExit(*collider);
    EXPECT_FALSE(point->hasEntered);
}

// The menu map beside the board: previews, pins, the view.
class JobBoardMap : public JobBoard {
protected:
    static constexpr const char* kMap = "Assets/MenuNavigation/";
    OrbitMap* Map() const { return Find("UI/SettingsPanel/Navigation/Nav/RawImage")->Get<OrbitMap>(); }
    engine::Camera* MapCamera() const
    {
        return Find(std::string(kMap) + "Orbit/NavCam/MenuNavCam")->Get<engine::Camera>();
    }
    engine::GameObject* Pin(const std::string& city) const { return Find(std::string(kMap) + "Canvas/Pins/" + city); }
    // Lists the active route previews in child order. Tests compare the whole list, so a preview
    // left on from an earlier selection fails them just as a missing one does.
    std::vector<std::string> ShownPreviews() const
    {
        std::vector<std::string> shown;
        for (const engine::Transform* child : Find(std::string(kMap) + "Navs")->transform().Children())
            if (child->gameObject().activeSelf()) shown.push_back(child->gameObject().Name());
        return shown;
    }
    std::vector<std::string> MarkedPins() const
    {
        std::vector<std::string> marked;
        for (const engine::Transform* child : Find(std::string(kMap) + "Canvas/Pins")->transform().Children()) {
            const engine::GameObject& pin = child->gameObject();
            // A pin shows either its destination mark or its dot, not both and not neither.
            // Checking it here tests the rule on all pins whenever the marks are read.
            EXPECT_NE(pin.Find("To")->activeSelf(), pin.Find("Image")->activeSelf()) << pin.Name();
            if (pin.Find("To")->activeSelf()) marked.push_back(pin.Name());
        }
        return marked;
    }
    // Reads the colour from the pin's material. One city can be green while the others are white
    // only if its dot does not share their material.
    glm::vec4 DotColour(const std::string& city) const
    {
        return Pin(city)->Find("Image")->Get<engine::MeshRenderer>()->sharedMaterial()->GetColor("_Color");
    }
    /// Where a pin shows in the map's picture, 0..1 from the bottom left.
    glm::vec3 OnMap(const std::string& city) const
    {
        return MapCamera()->WorldToViewportPoint(Pin(city)->transform().position());
    }
    // These names are also the object names of the pins and labels, so their spelling has to match
    // the scene.
    static std::vector<std::string> Cities()
    {
        return { "Vancouver", "Yukon", "Calgary", "Saskatoon", "Toronto", "Ottawa", "Quebec", "Charlottetown",
            "Newfoundland" };
    }
};

TEST_F(JobBoardMap, OpensOnThePlayersCityInGreenWithNoRouteAndEveryOtherCityWhite)
{
    OpenIn("Vancouver");
    EXPECT_TRUE(Active("Assets/MenuNavigation")) << "the map is there while the menu is open";
    EXPECT_TRUE(ShownPreviews().empty());
    EXPECT_TRUE(MarkedPins().empty());
    EXPECT_EQ(DotColour("Vancouver"), glm::vec4(83.0f / 255.0f, 1.0f, 0.0f, 1.0f));
    for (const std::string& city : Cities())
        if (city != "Vancouver") {
            EXPECT_EQ(DotColour(city), glm::vec4(1.0f)) << city;
        }
    EXPECT_FLOAT_EQ(Map()->distance, 50.0f);
    // Viewport coordinates run from 0 to 1 across the picture, so 0.5 on both axes is its centre.
    const glm::vec3 at = OnMap("Vancouver");
    EXPECT_NEAR(at.x, 0.5f, 0.01f) << "centred on the player's city";
    EXPECT_NEAR(at.y, 0.5f, 0.01f);
}

TEST_F(JobBoardMap, SelectingAJobShowsItsRouteAndDestinationAndCancellingClearsBoth)
{
    Prefs::Level = 1;
    OpenIn("Vancouver");
    const JobList::Job* job = JobTo("Calgary");
    ASSERT_NE(job, nullptr);
    board->ShowJob(job->JobID, false);
    EXPECT_EQ(ShownPreviews(), std::vector<std::string> { "Vancouver_Calgary" }) << "both names, either order";
    EXPECT_EQ(MarkedPins(), std::vector<std::string> { "Calgary" });
    EXPECT_EQ(DotColour("Vancouver"), glm::vec4(83.0f / 255.0f, 1.0f, 0.0f, 1.0f)) << "the selection keeps the colours";
    // Selecting a job has to move the view so that both ends of the route fit, with a twentieth of
    // the width left free at each side.
    for (const std::string& city : { std::string("Vancouver"), std::string("Calgary") }) {
        const glm::vec3 at = OnMap(city);
        EXPECT_GT(at.x, 0.05f) << city << " in view";
        EXPECT_LT(at.x, 0.95f) << city;
    }
    EXPECT_EQ(TextAt("UI/SettingsPanel/Navigation/Jobs/GetJob/Selected").find("Vancouver to Calgary"), 0u);

    const JobList::Job* other = JobTo("Yukon");
    ASSERT_NE(other, nullptr);
    // The second job is chosen without cancelling the first, so its preview and mark have to
    // replace the old ones: each list holds one name, not two.
    board->ShowJob(other->JobID, false);
    EXPECT_EQ(ShownPreviews(), std::vector<std::string> { "Vancouver_Yukon" });
    EXPECT_EQ(MarkedPins(), std::vector<std::string> { "Yukon" });

    board->CancelSelection();
    EXPECT_TRUE(ShownPreviews().empty());
    EXPECT_TRUE(MarkedPins().empty());
}

TEST_F(JobBoardMap, ARunningJobShowsItsRouteCentredBetweenBothEnds)
{
    TakeJob();
    // The driver is at the destination while the job still runs, so the current city and the job's
    // target are both Calgary.
    Prefs::CurrentCity = "Calgary";
    OpenIn("Calgary");
    board->SetCurrentJobMenu();
    EXPECT_EQ(ShownPreviews(), std::vector<std::string> { "Vancouver_Calgary" });
    EXPECT_EQ(MarkedPins(), std::vector<std::string> { "Calgary" });
    // Calgary shows its destination mark in place of the dot here, yet the hidden dot still has to
    // take the current city's green.
    EXPECT_EQ(DotColour("Calgary"), glm::vec4(83.0f / 255.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(Map()->distance, 50.0f);
    const glm::vec3 from = OnMap("Vancouver"), to = OnMap("Calgary");
    // Only the midpoint of the two ends has to be central: ends at 0.3 and 0.7 pass, while 0.3 and
    // 0.8 average 0.55 and fail.
    EXPECT_NEAR((from.x + to.x) / 2.0f, 0.5f, 0.01f);
    EXPECT_NEAR((from.y + to.y) / 2.0f, 0.5f, 0.01f);
}

TEST_F(JobBoardMap, TheWidestViewShowsTheWholeCountryAndEveryCityCanBeCentredAtAnyZoom)
{
    OpenIn("Vancouver");
    OrbitMap* map = Map();
    map->LookAt(OrbitMap::kOpenX, OrbitMap::kOpenY, OrbitMap::kOpenDistance);
    for (const std::string& city : Cities()) {
        const glm::vec3 at = OnMap(city);
        // Whole dots in view, not cut by the edge.
        EXPECT_GT(at.x, 0.03f) << city;
        EXPECT_LT(at.x, 0.97f) << city;
        EXPECT_GT(at.y, 0.03f) << city;
        EXPECT_LT(at.y, 0.97f) << city;
    }
    // These values go in as LookAt's third argument, the setting that reads back as a distance of
    // 50 when the board opens.
    for (float fov : { 60.0f, 50.0f, 40.0f })
        for (const std::string& city : Cities()) {
            // OrbitOf turns the pin's world position into the pair LookAt expects. The checks ask
            // for the inner 80 per cent of the picture, not its exact centre, so a view held back
            // near the map's border can still pass.
            const glm::vec2 centre = OrbitMap::OrbitOf(Pin(city)->transform().position());
            map->LookAt(centre.x, centre.y, fov);
            const glm::vec3 at = OnMap(city);
            EXPECT_GT(at.x, 0.1f) << city << " at " << fov;
            EXPECT_LT(at.x, 0.9f) << city << " at " << fov;
            EXPECT_GT(at.y, 0.1f) << city << " at " << fov;
            EXPECT_LT(at.y, 0.9f) << city << " at " << fov;
        }
}

TEST_F(JobBoardMap, TheMapIsGoneAndNeverRenderedWhileTheMenuIsClosed)
{
    ASSERT_TRUE(LoadScene());
    Run(0.5f);
    EXPECT_FALSE(Active("Assets/MenuNavigation")) << "no pins or routes in the driving view";
    const bool fog = engine::RenderSettings::fog();
    // In a scene without fog, the comparison after the map's render would hold even if the render
    // had left fog switched off.
    ASSERT_TRUE(fog) << "the game scene has fog for the map to leave out";
    const glm::vec4 ambient = engine::RenderSettings::ambientLight();
    Prefs::CurrentCity = "Vancouver";
    // Only the panels are activated, with no direct call to SetList, so the menu has to bring up
    // and draw the map by itself during the frames that follow.
    Find("UI/SettingsPanel")->SetActive(true);
    Find("UI/SettingsPanel/Navigation")->SetActive(true);
    Run(0.2f);
    engine::Camera* camera = MapCamera();
    const int64_t open = camera->RenderCount();
    EXPECT_GE(open, 1) << "drawn while the board shows";
    EXPECT_EQ(engine::RenderSettings::fog(), fog) << "the map's render gives the scene its fog back";
    EXPECT_EQ(engine::RenderSettings::ambientLight(), ambient);
    engine::Camera* driving = Find("Truck/Camera")->Get<engine::Camera>();
    EXPECT_FALSE(driving->enabled()) << "the menu covers the screen: the world behind it is not drawn";
    // Only the outer panel is switched off and Navigation keeps its own active flag, so the map
    // has to follow whether the menu is really visible.
    Find("UI/SettingsPanel")->SetActive(false);
    Run(0.5f);
    EXPECT_FALSE(Active("Assets/MenuNavigation"));
    // The count was taken while the board was open; finding it unchanged after half a second shows
    // that the closed menu cost no further render.
    EXPECT_EQ(camera->RenderCount(), open);
    EXPECT_TRUE(driving->enabled()) << "back on the road";
    EXPECT_EQ(engine::Camera::main(), driving);
}

TEST_F(JobBoardMap, TheCitiesInViewAreNamedAndTheOthersNot)
{
    OpenIn("Vancouver");
    Map()->LookAt(OrbitMap::kOpenX, OrbitMap::kOpenY, OrbitMap::kOpenDistance);
    // A frame has to run after LookAt so that the labels are updated for the new view before they
    // are read.
    Frame();
    const std::string labels = "UI/SettingsPanel/Navigation/Nav/RawImage/Labels/";
    for (const std::string& city : Cities()) {
        EXPECT_TRUE(Active(labels + city)) << city << " at the widest view";
        EXPECT_EQ(TextAt(labels + city + "/Text"), city);
    }
    const glm::vec2 west = OrbitMap::OrbitOf(Pin("Vancouver")->transform().position());
    // At 40 the picture around Vancouver no longer reaches Newfoundland, so a label that was on at
    // the widest view has to switch off again.
    Map()->LookAt(west.x, west.y, 40.0f);
    Frame();
    EXPECT_TRUE(Active(labels + "Vancouver"));
    EXPECT_FALSE(Active(labels + "Newfoundland")) << "far out of view";
}

} // namespace
} // namespace game
