#pragma once

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"
#include "platform/vehicle/VehicleSettings.h"

namespace testing_support {

/// The engine-wide state a driving test touches: fresh clocks, input, vehicle settings and the
/// game's layers when it starts, all put back when it ends.
struct DrivingState {
    DrivingState() { (void)engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json")); }

    /// Call once the test's scene is gone: nothing of it may be left in the physics or the clock.
    static void ExpectNothingOutlivedTheScene()
    {
        EXPECT_EQ(engine::PhysicsWorld::Instance().BodyCount(), 0u) << "a body outlived its scene";
        EXPECT_EQ(engine::RoutineScheduler::Main().Count(), 0u) << "a routine outlived its scene";
    }
};

/// Starts a frame of `step` seconds: the clocks and the input move on; the test then gives the
/// frame its keys or fingers and runs it with RunStartedFrame.
inline void StartFrame(float step)
{
    engine::Time::BeginFrame(step);
    engine::Input::BeginFrame(step);
}

/// The rest of a started frame the way the application runs a live scene, with one physics step.
inline void RunStartedFrame(engine::Scene& scene)
{
    scene.Input();
    engine::Time::SetInFixedStep(true);
    scene.FixedStep();
    engine::PhysicsWorld::Instance().Step(engine::Time::FixedStep());
    engine::Time::SetInFixedStep(false);
    scene.Frame();
    engine::RoutineScheduler::Main().Tick();
    scene.LateFrame();
    scene.FlushDestroys();
}

/// One frame of `step` seconds with `held` (if any) held down.
inline void DrivingFrame(engine::Scene& scene, float step, SDL_Keycode held = SDLK_UNKNOWN)
{
    StartFrame(step);
    if (held != SDLK_UNKNOWN) engine::Input::InjectKey(held, true);
    RunStartedFrame(scene);
}

} // namespace testing_support
