/*
 * Opens the achievement and leaderboard screens and reads what they show by object paths such as
 * Backdrop/Panel/Title. The service is first brought to the wanted state by stepping frames, then
 * a screen is opened and its texts are compared. Closed screens are destroyed when the scene
 * manager flushes, so the tests flush before they look for what is left.
 */
#include "platform/social/GamesServiceScreen.h"

#include <string>

#include <gtest/gtest.h>

#include "GamesServiceFixture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace {

using engine::GamesService;

class GamesServiceScreenTest : public games_test::GamesServiceFixture {
protected:
    // Signs in and steps frames until the answer has arrived. It uses EXPECT because ASSERT needs
    // a function returning void, so a failed sign-in is reported but the test goes on.
    GamesService& SignedIn()
    {
        GamesService& service = Service();
        service.SignIn({});
        EXPECT_TRUE(RunUntil([&] { return service.IsSignedIn(); }));
        return service;
    }

    // A missing object or text gives a marker holding the path instead of a failure here, so the
    // caller's comparison fails and shows which path was wrong.
    static std::string TextAt(const engine::GameObject& screen, const std::string& path)
    {
        engine::GameObject* object = screen.Find(path);
        if (!object) return "<no " + path + ">";
        auto* text = object->Get<engine::Text>();
        return text ? text->text : "<no text at " + path + ">";
    }

    // A failed ASSERT leaves only this helper; the calling test carries on after it.
    static void Click(engine::GameObject& screen, const std::string& path)
    {
        engine::GameObject* object = screen.Find(path);
        ASSERT_NE(object, nullptr) << path;
        auto* button = object->Get<engine::Button>();
        ASSERT_NE(button, nullptr) << path;
        // Runs the button's handlers directly, without a pointer event, so position and hit
        // testing play no part.
        button->onClick.Invoke();
        // Carries out the destroys the click asked for. After a click that closes the screen, the
        // caller must not use its screen object again.
        engine::SceneManager::Kept().FlushDestroys();
    }
};

TEST_F(GamesServiceScreenTest, AchievementsShowWhatIsUnlockedAndCloseWithTheButton)
{
    GamesService& service = SignedIn();
    service.UnlockAchievement("ontheroad", {});
    service.UnlockAchievement("CgkIlonghaulEAIQ07", {}); // beginner
    // Both reports have to be accepted before the screen opens, or the summary would not count 2
    // unlocked.
    ASSERT_TRUE(RunUntil([&] { return service.PendingCount() == 0; }));

    service.ShowAchievements();
    ASSERT_TRUE(service.IsScreenOpen());
    engine::GameObject* screen = service.Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->activeInHierarchy());
    auto* canvas = screen->Get<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    // Equal orders pass, which is needed when the loop meets the screen's own canvas.
    for (engine::Canvas* other : engine::Canvas::Roots())
        EXPECT_LE(other->sortingOrder, canvas->sortingOrder) << "the service's screen is drawn over everything";

    EXPECT_EQ(TextAt(*screen, "Backdrop/Panel/Title"), "Achievements");
    EXPECT_EQ(TextAt(*screen, "Backdrop/Panel/Summary"), "2 of 13 unlocked");
    for (const engine::GamesServiceEntry& entry : service.Config().achievements) {
        bool unlocked = entry.plainId == "ontheroad" || entry.plainId == "beginner";
        // Rows are named by plain id, also for the achievement that was unlocked under its service
        // id.
        std::string row = "Backdrop/Panel/" + entry.plainId;
        EXPECT_EQ(TextAt(*screen, row + "/Title"), entry.title);
        EXPECT_NE(screen->Find(row + (unlocked ? "/Unlocked" : "/Locked")), nullptr) << entry.plainId;
    }

    Click(*screen, "Backdrop/Panel/Close");
    EXPECT_FALSE(service.IsScreenOpen());
}

TEST_F(GamesServiceScreenTest, LeaderboardShowsThePlayersRankAndBestScore)
{
    GamesService& service = SignedIn();
    service.ReportScore("completedjobs", 1234, {});
    ASSERT_TRUE(RunUntil([&] { return service.PendingCount() == 0; }));

    // The board is asked for by its service id, but its object on the screen carries the plain id
    // completedjobs.
    service.ShowLeaderboard("CgkIlonghaulEAIQ50");
    engine::GameObject* screen = service.Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TextAt(*screen, "Backdrop/Panel/Title"), "Jobs Completed");
    EXPECT_EQ(TextAt(*screen, "Backdrop/Panel/completedjobs/Me/Rank"), "1");
    EXPECT_EQ(TextAt(*screen, "Backdrop/Panel/completedjobs/Me/Name"), "Player");
    EXPECT_EQ(TextAt(*screen, "Backdrop/Panel/completedjobs/Me/Score"), "1,234");
    EXPECT_EQ(screen->Find("Backdrop/Panel/distancedriven"), nullptr) << "one board asked for, one shown";

    // All boards: the one without a score says so.
    service.ShowLeaderboards();
    // The first screen is still waiting to be destroyed; without the flush the search by type
    // below could find it. The old pointer is stale from here on, so it is fetched again.
    engine::SceneManager::Kept().FlushDestroys();
    screen = service.Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->Find("Backdrop/Panel/completedjobs/Me"), nullptr);
    EXPECT_NE(screen->Find("Backdrop/Panel/distancedriven/Empty"), nullptr);
    EXPECT_EQ(engine::SceneManager::Kept().FindOfType<engine::GamesServiceScreen>(),
        screen->Get<engine::GamesServiceScreen>())
        << "opening a screen closes the one before";

    // A click on the dimmed backdrop closes it too.
    Click(*screen, "Backdrop");
    EXPECT_FALSE(service.IsScreenOpen());
}

TEST_F(GamesServiceScreenTest, SignedOutTheBoardsAskForASignIn)
{
    GamesService& service = Service();
    service.ShowLeaderboards();
    engine::GameObject* screen = service.Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TextAt(*screen, "Backdrop/Panel/Summary"), "Not signed in");
    EXPECT_EQ(TextAt(*screen, "Backdrop/Panel/distancedriven/Empty"), "Sign in to see your rank on this board.");
    service.CloseScreen();
    engine::SceneManager::Kept().FlushDestroys();
    EXPECT_EQ(engine::SceneManager::Kept().FindOfType<engine::GamesServiceScreen>(), nullptr);
}

} // namespace
