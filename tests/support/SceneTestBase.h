#pragma once

#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"
#include "support/ProbeComponents.h"

namespace testing_support {

/// A live scene for each test, stepped in the application's frame order.
class SceneTestBase : public ::testing::Test {
protected:
    ~SceneTestBase() override
    {
        scene.reset();
        EXPECT_EQ(engine::RoutineScheduler::Main().Count(), 0u) << "a routine outlived its scene";
    }

    /// One frame in the application's order, with `dt` seconds of real time.
    void RunFrame(float dt = 1.0f / 60.0f)
    {
        engine::Time::BeginFrame(dt);
        scene->Input();
        scene->FixedStep();
        scene->Frame();
        engine::RoutineScheduler::Main().Tick();
        scene->LateFrame();
        scene->FlushDestroys();
    }
    void RunFrames(int count, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
            RunFrame(dt);
    }

    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log = std::move(ProbeLog());
        ProbeLog().clear();
        return log;
    }

    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>("Test");
};

} // namespace testing_support
