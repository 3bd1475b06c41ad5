/*
 * Drives the games service through sign-in, reports, refusals, new runs and loading, and checks
 * both what callers are told and what is kept. The service answers from a thread of its own, and
 * completions run when a frame delivers the answers, so the tests step frames until a condition
 * holds. A report stays pending, and on file in the data folder, until it is accepted, which
 * carries it over a sign-out or a restart.
 */
#include "platform/social/GamesService.h"

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GamesServiceFixture.h"
#include "platform/core/Log.h"
#include "platform/social/GamesServiceRecord.h"
#include "support/TempDir.h"

namespace {

using engine::GamesService;
using State = GamesService::State;
using Kind = engine::GamesServiceRecord::Kind;

/// What a completion was told, and on which thread.
struct Answers {
    // Grows in step with threads: one element in each per answer, in the order of delivery.
    std::vector<bool> results;
    std::vector<std::thread::id> threads;
    // The completion keeps a pointer to this object, which must therefore outlive the delivery.
    // Several completions may be taken from one object; their answers then gather in the same
    // list.
    GamesService::Completion Take()
    {
        return [this](bool success) {
            results.push_back(success);
            threads.push_back(std::this_thread::get_id());
        };
    }
};

class GamesServiceTest : public games_test::GamesServiceFixture { };

TEST_F(GamesServiceTest, SignInAnswersLaterOnTheMainThreadWithTheConfiguredResult)
{
    struct Case {
        bool fails; // signInFails in the configuration
        State after;
        bool told;
    };
    for (Case c : { Case { false, State::SignedIn, true }, Case { true, State::Failed, false } }) {
        SCOPED_TRACE(c.fails ? "failing sign-in" : "working sign-in");
        engine::GamesServiceConfig config = QuickConfig();
        config.signInFails = c.fails;
        GamesService& service = Service(config);
        // Both rounds use the same service, and the first leaves it signed in. Without signing
        // out, the second would not start from a fresh sign-in.
        service.SignOut();
        Answers answers;
        service.SignIn(answers.Take());
        EXPECT_EQ(service.GetState(), State::SigningIn);
        EXPECT_TRUE(answers.results.empty()) << "the answer must not come inside the call";

        ASSERT_TRUE(RunUntil([&] { return !answers.results.empty(); }));
        // Comparing the whole list also shows that the completion ran just once.
        EXPECT_EQ(answers.results, std::vector<bool> { c.told });
        EXPECT_EQ(answers.threads.front(), std::this_thread::get_id());
        EXPECT_NE(service.WorkerThread(), std::this_thread::get_id()) << "the service answers from a thread of its own";
        EXPECT_EQ(service.GetState(), c.after);
        EXPECT_EQ(service.LocalPlayer().name, c.fails ? "" : "Player");
        EXPECT_EQ(service.IsSignedIn(), !c.fails);
    }
}

TEST_F(GamesServiceTest, ASlowSignInNeverHoldsUpTheFrames)
{
    engine::GamesServiceConfig config = QuickConfig();
    // Far longer than the 200 frames below, which move the game clock by 200 × 0.016 = 3.2
    // seconds, so the sign-in cannot finish by itself.
    config.signInDelaySeconds = 60.0f;
    GamesService& service = Service(config);
    Answers first;
    Answers second;
    service.SignIn(first.Take());
    service.SignIn(second.Take()); // waits for the same answer rather than asking again

    Answers report;
    service.ReportScore("completedjobs", 3, report.Take());
    for (int frame = 0; frame < 200; ++frame)
        Frame();
    EXPECT_EQ(service.GetState(), State::SigningIn);
    EXPECT_TRUE(first.results.empty());
    EXPECT_EQ(report.results, std::vector<bool> { false }) << "a report made meanwhile is told it waits";
    EXPECT_EQ(service.PendingCount(), 1u);

    // Giving up answers everyone who waited; the late answer is then ignored.
    service.SignOut();
    // One frame is enough to deliver the refusals to both waiting callers.
    Frame();
    EXPECT_EQ(first.results, std::vector<bool> { false });
    EXPECT_EQ(second.results, std::vector<bool> { false });
    EXPECT_EQ(service.GetState(), State::SignedOut);
    // Signing out ends the attempt but does not drop the waiting report.
    EXPECT_EQ(service.PendingCount(), 1u);
}

TEST_F(GamesServiceTest, PictureArrivesAfterTheSignIn)
{
    GamesService& service = Service();
    service.SignIn({});
    ASSERT_TRUE(RunUntil([&] { return service.IsSignedIn(); }));
    // The picture has a delay of its own, so being signed in does not yet mean that pictureSprite
    // is filled.
    ASSERT_TRUE(RunUntil([&] { return !service.LocalPlayer().pictureSprite.empty(); }));
    service.SignOut();
    EXPECT_EQ(service.LocalPlayer().pictureSprite, "");
}

TEST_F(GamesServiceTest, ReportsMadeSignedOutAreSentOnceAfterTheNextSignIn)
{
    GamesService& service = Service();
    Answers answers;
    service.UnlockAchievement("ontheroad", answers.Take());
    service.ReportScore("completedjobs", 1, answers.Take());
    service.ReportScore("distancedriven", 412, answers.Take());
    EXPECT_TRUE(std::filesystem::exists(data / engine::GamesServiceRecord::kFile))
        << "the reports are written down before anything else";
    Frame();
    // False here means not accepted yet rather than lost: the three reports are still pending.
    EXPECT_EQ(answers.results, (std::vector<bool> { false, false, false }));
    EXPECT_EQ(service.PendingCount(), 3u);
    // An unlock counts only once the service has accepted it.
    EXPECT_FALSE(service.IsUnlocked("ontheroad"));

    service.SignIn({});
    ASSERT_TRUE(RunUntil([&] { return service.PendingCount() == 0; }));
    ASSERT_EQ(service.AcceptedReports().size(), 3u);
    EXPECT_TRUE(service.IsUnlocked("ontheroad"));
    EXPECT_EQ(service.BestScore("distancedriven"), 412);

    // Signing in again sends nothing more.
    service.SignOut();
    service.SignIn({});
    ASSERT_TRUE(RunUntil([&] { return service.IsSignedIn(); }));
    // Thirty frames last at least 30 milliseconds, three times the report delay of 0.01 seconds,
    // so a report sent again would have time to show up.
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    EXPECT_EQ(service.AcceptedReports().size(), 3u);
}

TEST_F(GamesServiceTest, RefusedReportsWaitAndGoWithTheNextSignIn)
{
    engine::GamesServiceConfig failing = QuickConfig();
    failing.reportsFail = true;
    GamesService& service = Service(failing);
    service.SignIn({});
    ASSERT_TRUE(RunUntil([&] { return service.IsSignedIn(); }));
    Answers answers;
    // Full progress is the same as an unlock, as the IsUnlocked check at the end shows.
    service.ReportProgress("beginner", 100.0, answers.Take());
    ASSERT_TRUE(RunUntil([&] { return !answers.results.empty(); }));
    EXPECT_EQ(answers.results, std::vector<bool> { false });
    EXPECT_EQ(service.PendingCount(), 1u);
    EXPECT_TRUE(service.AcceptedReports().empty());

    // Configuring again keeps the waiting report. It goes out with a sign-in, hence the sign-out
    // and the new sign-in.
    service.Configure(QuickConfig());
    service.SignOut();
    service.SignIn({});
    ASSERT_TRUE(RunUntil([&] { return service.PendingCount() == 0; }));
    ASSERT_EQ(service.AcceptedReports().size(), 1u);
    EXPECT_EQ(service.AcceptedReports()[0].id, "beginner");
    EXPECT_TRUE(service.IsUnlocked("beginner"));
}

TEST_F(GamesServiceTest, WaitingReportsOutliveTheRunAndAreSentOnceInALaterOne)
{
    {
        // Each block is a run with its own context, which ends at the closing brace. What the next
        // block finds can only have come from the shared data folder.
        Restart first(data.Path());
        GamesService& service = Service();
        service.UnlockAchievement("CgkIlonghaulEAIQ04", {}); // newbiedriver, under its service id
        service.ReportScore("distancedriven", 1500, {});
        // The run ends before any sign-in: a crash or a quit.
    }
    {
        Restart second(data.Path());
        GamesService& service = Service();
        // The waiting reports are back before any sign-in.
        EXPECT_EQ(service.PendingCount(), 2u);
        service.SignIn({});
        ASSERT_TRUE(RunUntil([&] { return service.PendingCount() == 0; }));
        // Accepted reports are counted for the present run only; the third run starts with none,
        // though these two were accepted here.
        EXPECT_EQ(service.AcceptedReports().size(), 2u);
    }
    {
        Restart third(data.Path());
        GamesService& service = Service();
        EXPECT_EQ(service.PendingCount(), 0u);
        // Reported under the service id alone, yet found under either id.
        EXPECT_TRUE(service.IsUnlocked("newbiedriver"));
        EXPECT_TRUE(service.IsUnlocked("CgkIlonghaulEAIQ04"));
        EXPECT_EQ(service.BestScore("distancedriven"), 1500);
        service.SignIn({});
        ASSERT_TRUE(RunUntil([&] { return service.IsSignedIn(); }));
        for (int frame = 0; frame < 30; ++frame)
            Frame();
        EXPECT_TRUE(service.AcceptedReports().empty()) << "nothing is sent twice";
    }
}

TEST_F(GamesServiceTest, TheBestScoreNeverGoesDown)
{
    struct Case {
        const char* name;
        bool signedIn; // reported one by one to a signed-in service, or all while signed out
        std::vector<int64_t> scores;
        int64_t best;
    };
    // With 500 then 300 the later score must not replace the best; with 300 then 800 it must.
    // Signed out, 300, 700 and 200 shrink to a single waiting report of 700.
    for (const Case& c : { Case { "signed in, higher then lower", true, { 500, 300 }, 500 },
             Case { "signed in, lower then higher", true, { 300, 800 }, 800 },
             Case { "signed out, one kept of many", false, { 300, 700, 200 }, 700 } }) {
        SCOPED_TRACE(c.name);
        // A folder and a run for each case, because a best score is kept on disk: the 800 of the
        // second case would otherwise hide the 700 of the third.
        testing_support::TempDir folder;
        Restart run(folder.Path());
        GamesService& service = Service();
        if (c.signedIn) {
            service.SignIn({});
            ASSERT_TRUE(RunUntil([&] { return service.IsSignedIn(); }));
        }
        for (int64_t score : c.scores) {
            service.ReportScore("completedjobs", score, {});
            if (c.signedIn) {
                // Lets each score be accepted before the next is reported, so the second is
                // measured against a recorded best and not merged with a waiting score.
                ASSERT_TRUE(RunUntil([&] { return service.PendingCount() == 0; }));
            }
        }
        if (!c.signedIn) {
            EXPECT_EQ(service.PendingCount(), 1u) << "waiting scores of one board are kept as the best of them";
            service.SignIn({});
            ASSERT_TRUE(RunUntil([&] { return service.PendingCount() == 0; }));
        }
        EXPECT_EQ(service.BestScore("completedjobs"), c.best);
        EXPECT_EQ(service.BestScore("CgkIlonghaulEAIQ50"), c.best);
    }
}

TEST_F(GamesServiceTest, BadOrUnknownIdsAreRefusedWithOneLine)
{
    GamesService& service = Service();
    service.SignIn({});
    ASSERT_TRUE(RunUntil([&] { return service.IsSignedIn(); }));
    Answers answers;
    {
        engine::LogCapture capture;
        service.UnlockAchievement("", answers.Take());
        // A line break inside the text disqualifies it as an id, just as being empty does.
        service.ReportScore(std::string("jobs\n", 5), 3, answers.Take());
        EXPECT_EQ(capture.Count("is not an id"), 2u);
    }
    EXPECT_EQ(service.PendingCount(), 0u) << "what is not an id is not kept";

    // A new capture, begun after the two bad ids, so the count below concerns the unknown
    // achievement alone.
    engine::LogCapture capture;
    service.UnlockAchievement("nosuchachievement", answers.Take());
    // Three answers: the two bad ids refused above, whose completions share this list, and the
    // unknown one.
    ASSERT_TRUE(RunUntil([&] { return answers.results.size() == 3; }));
    EXPECT_EQ(answers.results, (std::vector<bool> { false, false, false }));
    EXPECT_EQ(capture.Count("knows no achievement"), 1u);
    EXPECT_EQ(service.PendingCount(), 1u) << "an id the service does not know yet waits, as any refused report";
}

TEST_F(GamesServiceTest, ScoresAndProfilesAreLoadedLaterForTheLeaderboardPanel)
{
    GamesService& service = Service();
    // The optional tells an answer that has not come from one that came with no rows.
    std::optional<std::vector<GamesService::Score>> rows;
    service.LoadScores("completedjobs", [&](std::vector<GamesService::Score> got) { rows = std::move(got); });
    ASSERT_TRUE(RunUntil([&] { return rows.has_value(); }));
    EXPECT_TRUE(rows->empty()) << "signed out, no rows";

    service.SignIn({});
    ASSERT_TRUE(RunUntil([&] { return service.IsSignedIn(); }));
    service.ReportScore("completedjobs", 17, {});
    ASSERT_TRUE(RunUntil([&] { return service.PendingCount() == 0; }));
    // Emptied so that has_value speaks of the second request and not of the first answer.
    rows.reset();
    service.LoadScores("CgkIlonghaulEAIQ50", [&](std::vector<GamesService::Score> got) { rows = std::move(got); });
    EXPECT_FALSE(rows.has_value()) << "answered later, never inside the call";
    ASSERT_TRUE(RunUntil([&] { return rows.has_value(); }));
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].userId, service.LocalPlayer().id);
    EXPECT_EQ((*rows)[0].rank, 1);
    EXPECT_EQ((*rows)[0].value, 17);

    std::optional<std::vector<GamesService::Player>> profiles;
    // Two ids are asked for and one profile comes back: the unknown player is left out rather than
    // returned blank.
    service.LoadProfiles({ "someone-else", service.LocalPlayer().id },
        [&](std::vector<GamesService::Player> got) { profiles = std::move(got); });
    ASSERT_TRUE(RunUntil([&] { return profiles.has_value(); }));
    ASSERT_EQ(profiles->size(), 1u);
    EXPECT_EQ((*profiles)[0].name, "Player");
}

TEST_F(GamesServiceTest, AReportOfAnUnlockedAchievementIsAnsweredAtOnce)
{
    GamesService& service = Service();
    service.SignIn({});
    ASSERT_TRUE(RunUntil([&] { return service.IsSignedIn(); }));
    service.UnlockAchievement("expert", {});
    ASSERT_TRUE(RunUntil([&] { return service.IsUnlocked("expert"); }));
    Answers again;
    service.UnlockAchievement("expert", again.Take());
    // Frame delivers answers before it sleeps, so the answer must be ready by the time the call
    // returns. One that went through the report delay would come too late.
    Frame();
    EXPECT_EQ(again.results, std::vector<bool> { true });
    // Still the one report from the first unlock; the repeated one was answered without being
    // sent.
    EXPECT_EQ(service.AcceptedReports().size(), 1u);
    EXPECT_EQ(service.PendingCount(), 0u);
}

} // namespace
