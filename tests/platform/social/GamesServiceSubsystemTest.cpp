/*
 * Runs a headless application and checks that its own frames bring the service's answers back to
 * the thread that steps it. The loop ends once the sign-in is answered and no report waits.
 */
#include "platform/social/GamesServiceSubsystem.h"

#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/social/GamesService.h"
#include "support/TempDir.h"

namespace {

TEST(GamesServiceSubsystem, TheApplicationsFramesHandTheAnswersOver)
{
    testing_support::TempDir data;
    engine::AppOptions options;
    options.headless = true;
    options.scene = "EngineCheck";
    options.dataDir = data.Path();
    options.seed = 7;
    engine::Application app(options);
    ASSERT_TRUE(app.Start());

    engine::GamesService& service = engine::GamesService::Get();
    engine::GamesServiceConfig config = service.Config();
    config.signInDelaySeconds = 0.01f;
    config.reportDelaySeconds = 0.01f;
    service.Configure(config);
    std::vector<std::thread::id> answeredOn;
    // Reported before the sign-in, so it has to wait and go out afterwards; one loop then covers
    // both answers.
    service.ReportScore("distancedriven", 250, {});
    service.SignIn([&](bool success) {
        EXPECT_TRUE(success);
        answeredOn.push_back(std::this_thread::get_id());
    });
    // Nothing but the application's own frames delivers the answers.
    for (int frame = 0; frame < 3000 && (answeredOn.empty() || service.PendingCount() > 0); ++frame) {
        ASSERT_TRUE(app.Step());
        // Gives the service's thread real time to answer; 3000 frames wait at least three seconds
        // before giving up.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(answeredOn.size(), 1u);
    EXPECT_EQ(answeredOn.front(), std::this_thread::get_id());
    EXPECT_EQ(service.PendingCount(), 0u);
    EXPECT_EQ(service.BestScore("distancedriven"), 250);
    EXPECT_TRUE(app.Finish());
}

} // namespace
