// The job board's company page on the real game scene: the figures from the saved state, and
// the way in from the board and back.

#include "jobs/CompanyStats.h"

#include <string>

#include <gtest/gtest.h>

#include "data/Prefs.h"
#include "data/RvTools.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/MainSceneTest.h"
#include "support/StartTheDrive.h"

namespace game {
namespace {

// Works the page by invoking its buttons' click events and reads the result back from the text
// components, so page and navigation are checked together on the loaded scene.
class CompanyPage : public testing_support::MainSceneTest {
protected:
    static constexpr const char* kPage = "UI/SettingsPanel/Navigation/Company";
    std::string TextAt(const std::string& path) const
    {
        // A missing object or text gives a marker such as "<no Content/Name>", so the comparison
        // fails with the path in its message instead of ending the run on a null pointer.
        engine::GameObject* object = Find(std::string(kPage) + "/" + path);
        auto* text = object ? object->Get<engine::Text>() : nullptr;
        return text ? text->text : "<no " + path + ">";
    }
    /// The drive started and the in-game menu open on the job board, as its tab shows it.
    void OpenTheBoard()
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(LoadScene());
        ASSERT_TRUE(testing_support::StartTheDrive(*scene));
        Find("UI/SettingsPanel/Navigation")->SetActive(true);
        Find("UI/SettingsPanel")->SetActive(true);
        // Runs one frame with the panel active before a test presses anything.
        Frame();
    }
    void Press(const std::string& path) const
    {
        engine::GameObject* object = Find(path);
        // Returns before the null pointer is used below.
        ASSERT_NE(object, nullptr) << path;
        object->Get<engine::Button>()->onClick.Invoke();
    }
};

TEST_F(CompanyPage, AFreshGameShowsTheStartingFleetAndNoDistanceYet)
{
    OpenTheBoard();
    Press("UI/SettingsPanel/Navigation/CompanyButton");
    ASSERT_TRUE(Active(kPage));
    EXPECT_EQ(TextAt("Content/Name"), "Guest");
    EXPECT_EQ(TextAt("Content/Vals/TrucksVal"), "1/7") << "the starting truck";
    EXPECT_EQ(TextAt("Content/Vals/TrailersVal"), "1/12") << "the starting trailer";
    EXPECT_EQ(TextAt("Content/Vals/JobsVal"), "0");
    EXPECT_EQ(TextAt("Content/Vals/MoneyEarnedVal"), "€ 0,00");
    EXPECT_EQ(TextAt("Content/Vals/DistanceDrivenVal"), "0,00 KM");
    EXPECT_EQ(TextAt("Content/Lvl"), "Lvl 1");
    // At level 1 the next level takes 1 × 200 + 800 = 1000 XP.
    EXPECT_EQ(TextAt("Content/Xp"), "0 / 1000 XP");
}

TEST_F(CompanyPage, TheFiguresAreReadAfreshEachTimeThePageShows)
{
    Prefs::FirstRun = false;
    OpenTheBoard();
    Press("UI/SettingsPanel/Navigation/CompanyButton");
    Press(std::string(kPage) + "/Actions/Back");
    EXPECT_FALSE(Active(kPage));
    EXPECT_TRUE(Active("UI/SettingsPanel/Navigation/Jobs")) << "back on the job list without a job";

    // Changed while the page is hidden. Figures kept from the first visit would still show "Guest"
    // and 0 jobs when it opens again.
    Prefs::Player = std::string("Robin");
    Prefs::CompetedJobs = 21;
    Prefs::MoneyEarnt = 123456.0f;
    Prefs::MoneySpent = 7000.0f;
    Prefs::DistanceDriven = 8040;
    Prefs::Level = 4;
    Prefs::Xp = 250;
    Prefs::SetTruckBought("Daf");
    Prefs::SetTruckBought("Container");
    Press("UI/SettingsPanel/Navigation/CompanyButton");
    EXPECT_EQ(TextAt("Content/Name"), "Robin");
    EXPECT_EQ(TextAt("Content/Vals/JobsVal"), "21");
    // The expected amounts go through the game's own formatter, so these lines check which value
    // is shown; the literal texts in the test above pin the format.
    EXPECT_EQ(TextAt("Content/Vals/MoneyEarnedVal"), RvTools::MoneyStr(123456.0f));
    EXPECT_EQ(TextAt("Content/Vals/MoneySpentVal"), RvTools::MoneyStr(7000.0f));
    EXPECT_EQ(TextAt("Content/Vals/DistanceDrivenVal"), RvTools::NumberStr(8040.0f) + " KM");
    EXPECT_EQ(TextAt("Content/Lvl"), "Lvl 4");
    // 4 × 200 + 800 = 1600.
    EXPECT_EQ(TextAt("Content/Xp"), "250 / 1600 XP") << "level × 200 + 800 to the next";

    // With a job running, back leads to the current job.
    TakeJob(false);
    // The same button as before leads elsewhere now, since its target depends on whether a job is
    // running.
    Press(std::string(kPage) + "/Actions/Back");
    EXPECT_TRUE(Active("UI/SettingsPanel/Navigation/Panel"));
    EXPECT_FALSE(Active("UI/SettingsPanel/Navigation/Jobs"));
}

} // namespace
} // namespace game
