#include "jobs/JobList.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "data/Prefs.h"
#include "jobs/OpenJobList.h"
#include "jobs/SetCity.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/MainSceneTest.h"

namespace game {
namespace {

TEST(JobListDraws, RepeatsOnlyWhenTooFewTrailersAndNoneAllowedMeansTheFirst)
{
    engine::Random::Seed(7);
    const std::vector<int32_t> three = JobList::DrawTrailers(3, 12);
    EXPECT_EQ(std::set<int32_t>(three.begin(), three.end()).size(), 3u) << "enough trailers: no repeats";
    for (int32_t d : JobList::DrawTrailers(6, 2)) {
        EXPECT_GE(d, 0);
        EXPECT_LT(d, 2);
    }
    EXPECT_EQ(JobList::DrawTrailers(4, 0), (std::vector<int32_t> { 0, 0, 0, 0 }));
}

TEST(JobListTexts, RowsAndRefusals)
{
    JobList::Job job;
    job.To = "Calgary";
    job.Km = 100;
    job.Reward = 1250.0f;
    job.RequiredLevel = 3;
    job.Name = "FoodTank";
    const struct {
        int32_t level;
        bool owned;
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
    const std::string ad = " \r\n\r\n <color=green>You can watch an ad to unlock trailer once for free</color>";
    EXPECT_EQ(JobList::RefusalText(5, false, false), "You need to be Level 5 and a trailer suitable for this job" + ad);
    EXPECT_EQ(JobList::RefusalText(5, false, true), "You need to be Level 5 to get this job" + ad);
    EXPECT_EQ(JobList::RefusalText(5, true, false),
        "You don't own a trailer suitable for this job, you can buy this trailer from garage" + ad);
}

class JobBoard : public testing_support::MainSceneTest {
protected:
    JobList* board = nullptr;

    void OpenIn(const std::string& city)
    {
        ASSERT_TRUE(LoadScene());
        Prefs::CurrentCity = city;
        Find("UI/SettingsPanel")->SetActive(true);
        Find("UI/SettingsPanel/Navigation")->SetActive(true);
        board = Find("UI/SettingsPanel/Navigation")->Get<JobList>();
        ASSERT_NE(board, nullptr);
        board->SetList();
    }
    std::string TextAt(const std::string& path) const
    {
        engine::GameObject* o = Find(path);
        engine::Text* t = o ? o->Get<engine::Text>() : nullptr;
        return t ? t->text : "<missing " + path + ">";
    }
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
    ASSERT_FALSE(zone->jobs.empty());
    ASSERT_EQ(board->jobs.size(), zone->jobs.size());
    for (size_t i = 0; i < board->jobs.size(); ++i) {
        const JobList::Job& j = board->jobs[i];
        EXPECT_EQ(j.JobID, static_cast<int32_t>(i) + 1);
        EXPECT_EQ(j.From, "Vancouver");
        EXPECT_EQ(j.Name, "CurtainSide") << "level 1 allows only the first trailer";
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
    EXPECT_EQ(board->jobs.front().Reward, reward);
}

TEST_F(JobBoard, HigherLevelsDrawFromMoreTrailersInCatalogueOrder)
{
    Prefs::Level = 3;
    OpenIn("Vancouver");
    for (const JobList::Job& j : board->jobs)
        EXPECT_TRUE(j.Name == "CurtainSide" || j.Name == "Container" || j.Name == "FoodTank") << j.Name;
}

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
    EXPECT_EQ(static_cast<float>(Prefs::Job::Reward), reward);
    EXPECT_NE(scene->FindWithTag("Trailer"), nullptr);
    EXPECT_TRUE(Active("UI/SettingsPanel/Navigation/Panel/CurrentJob"));
    EXPECT_EQ(TextAt("UI/SettingsPanel/Navigation/Panel/CurrentJob/Path"), "Vancouver to Calgary");
    EXPECT_EQ(TextAt("UI/DashBoard/BottomBg/CurrentJob").rfind("To: Calgary, ", 0), 0u);
}

TEST_F(JobBoard, WithoutTheLevelOrTrailerTheWarningExplainsAndNothingIsGranted)
{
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
    board->GetJob(id, true, false);
    EXPECT_EQ(static_cast<int32_t>(Prefs::Job::JobID), 0) << "'sure' alone never grants a job";
    board->GetJobFromAd(false);
    EXPECT_TRUE(Active("UI/SettingsPanel/Navigation/Jobs/JobFromAd"));
    board->WatchAd();
    EXPECT_EQ(static_cast<int32_t>(Prefs::Job::JobID), 0) << "no advertisement, no free job";
    // A granted reward takes it without the dialog.
    JobList::rewardedGetJob();
    EXPECT_EQ(static_cast<int32_t>(Prefs::Job::JobID), id);
}

TEST_F(JobBoard, CancellingChargesAFifthAndLeavesMoneySpent)
{
    Prefs::Level = 1;
    OpenIn("Vancouver");
    const int32_t id = board->jobs.front().JobID;
    const float reward = board->jobs.front().Reward;
    Prefs::Money = 10.0f;
    Prefs::MoneySpent = 55.0f;
    board->GetJob(id, true, false);
    ASSERT_EQ(static_cast<int32_t>(Prefs::Job::JobID), id);
    board->CancelJob();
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
    OpenIn("");
    EXPECT_TRUE(board->jobs.empty());
    EXPECT_TRUE(Active("UI/SettingsPanel/Navigation/Jobs/GoToCity"));
}

TEST_F(JobBoard, ThePointOpensTheBoardOnlyWithoutARunningJob)
{
    ASSERT_TRUE(LoadScene());
    Prefs::CurrentCity = "Vancouver";
    Find("Map/Cities/Vancouver")->SetActive(true);
    engine::GameObject* pointObject = Find("Map/Cities/Vancouver/VancouverRepair/Jobs");
    ASSERT_NE(pointObject, nullptr);
    OpenJobList* point = pointObject->Get<OpenJobList>();
    engine::GameObject* body = scene->FindWithTag("PlayerTraffic");
    ASSERT_NE(body, nullptr);
    engine::Collider* collider = body->Get<engine::Collider>();
    ASSERT_NE(collider, nullptr);

    Prefs::Job::JobID = 3;
    point->OnTriggerEnter(*collider);
    EXPECT_FALSE(Active("UI/ShowJobList"));
    Prefs::Job::JobID = 0;
    point->OnTriggerEnter(*collider);
    ASSERT_TRUE(Active("UI/ShowJobList"));
    Find("UI/ShowJobList/Bg/Yes")->Get<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(Active("UI/SettingsPanel/Navigation/Jobs"));
    EXPECT_FALSE(Active("UI/ShowJobList"));
    EXPECT_TRUE(Active("UI/SettingsPanel/Navigation/Jobs/ScrollView/Viewport/Content/Job1/Highlight"));
    point->OnTriggerExit(*collider);
    EXPECT_FALSE(point->hasEntered);
}

} // namespace
} // namespace game
