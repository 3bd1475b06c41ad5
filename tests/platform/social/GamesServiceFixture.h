#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/social/GamesService.h"
#include "platform/time/Time.h"
#include "support/TempDir.h"

namespace games_test {

/// A service with quick answers, in a data folder of the test's own.
class GamesServiceFixture : public testing::Test {
protected:
    void SetUp() override { engine::Paths::SetDataDir(data.Path()); }

    static engine::GamesServiceConfig QuickConfig()
    {
        auto config = engine::GamesServiceConfig::Load(engine::Paths::Asset(engine::GamesServiceConfig::kConfigFile));
        EXPECT_TRUE(config) << config.error();
        engine::GamesServiceConfig quick = config ? *config : engine::GamesServiceConfig {};
        quick.signInDelaySeconds = 0.01f;
        quick.reportDelaySeconds = 0.01f;
        quick.pictureDelaySeconds = 0.01f;
        return quick;
    }

    engine::GamesService& Service(engine::GamesServiceConfig config = QuickConfig())
    {
        engine::GamesService& service = engine::GamesService::Get();
        service.Configure(std::move(config));
        return service;
    }

    /// One frame as the application runs it for the service: the clock moves on and the
    /// answers that have arrived are handed over. A little real time passes, as between frames.
    static void Frame()
    {
        engine::Time::BeginFrame(0.016f);
        engine::GamesService::Get().DeliverAnswers();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    /// Steps frames until `done` holds; false after `maxFrames` (several real seconds).
    static bool RunUntil(const std::function<bool()>& done, int maxFrames = 5000)
    {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    /// A second run of the game on the same data folder: a context of its own, current while
    /// this lives.
    class Restart {
    public:
        explicit Restart(const std::filesystem::path& dataDir)
            : context(std::make_unique<engine::Context>())
        {
            previous = context->MakeCurrent();
            engine::Log::SetStderrLevel(engine::LogLevel::Error);
            engine::Paths::SetDataDir(dataDir);
        }
        ~Restart()
        {
            engine::Context::SetCurrent(previous);
            // Destroyed while the test's own context is current: it comes back afterwards.
            context.reset();
        }

    private:
        std::unique_ptr<engine::Context> context;
        engine::Context* previous = nullptr;
    };

    testing_support::TempDir data;
};

} // namespace games_test
