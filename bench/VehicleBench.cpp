// The vehicle package's cost: one physics substep of the drivetrain, and one 0.02 s fixed step
// of the coupled rig on the test track (tractor, sprung cab, tri-axle trailer: 10 ray-cast
// wheels) with the argument's number of other bodies moving about. Target for the fixed step
// with 40: under 0.5 ms in Release.

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/Paths.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/vehicle/Drivetrain.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/VehicleSettings.h"

namespace {

void BM_DrivetrainSubstep(benchmark::State& state)
{
    engine::Drivetrain drivetrain;
    drivetrain.GetEngine().SetRunning(true);
    drivetrain.SetGear(8);
    std::array<float, 2> omega { 27.0f, 27.0f };
    const std::array<float, 2> inertia { 15.0f, 15.0f };
    drivetrain.GetEngine().SetRpm(drivetrain.InputRpm(omega));
    float throttle = 0.6f;
    for (auto _ : state) {
        engine::Drivetrain::WheelDrive drive = drivetrain.Begin(throttle, 0.0f, omega, 1.0f / 150.0f);
        for (float& w : omega)
            w += drive.torque / (inertia[0] + drive.inertia) / 150.0f;
        for (int pass = 0; pass < 6; ++pass)
            drivetrain.SolveCoupling(omega, inertia);
        drivetrain.End(omega);
        benchmark::DoNotOptimize(omega);
    }
}
BENCHMARK(BM_DrivetrainSubstep)->Unit(benchmark::kNanosecond);

void BM_CoupledRigFixedStep(benchmark::State& state)
{
    engine::Time::Reset();
    engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json"));
    engine::VehicleSettings::Get().controllerType = engine::ControllerType::Touch;
    auto loaded = engine::SceneManager::LoadNow("TestTrack");
    if (!loaded) {
        state.SkipWithError(loaded.error().c_str());
        return;
    }
    engine::Scene* scene = *loaded;
    // Crates sliding to and fro in lanes of their own on a yard beside the track, away from the
    // rig, kicked on whenever they come to rest so that all of them keep moving. The yard is a
    // box: crates on the track's triangle mesh cost Bullet about 14 us each more per step.
    std::vector<engine::Rigidbody*> crates;
    engine::GameObject* pad = scene->CreateObject("CratePad");
    pad->transform().SetPosition({ -60.0f, -0.4f, 100.0f });
    pad->Add<engine::BoxCollider>()->size = { 40.0f, 1.0f, 140.0f };
    for (int i = 0; i < state.range(0); ++i) {
        engine::GameObject* crate = scene->CreateObject("Crate" + std::to_string(i));
        crate->transform().SetPosition({ -60.0f, 0.7f, 40.0f + 3.0f * static_cast<float>(i) });
        auto* body = crate->Add<engine::Rigidbody>();
        body->SetMass(200.0f);
        crate->Add<engine::BoxCollider>()->size = { 1.0f, 1.0f, 1.0f };
        body->SetVelocity({ 4.0f + 0.1f * static_cast<float>(i), 0.0f, 0.0f });
        crates.push_back(body);
    }
    auto* truck = scene->FindOfType<engine::TruckController>();
    // Round a circle of about 80 m at 40 km/h, as a driver would on the track.
    auto step = [&] {
        for (engine::Rigidbody* crate : crates)
            if (glm::length(crate->velocity()) < 1.0f)
                crate->SetVelocity({ crate->position().x > -60.0f ? -5.0f : 5.0f, 1.0f, 0.0f });
        truck->throttleInput = std::clamp((40.0f - truck->speed) / 10.0f + 0.3f, 0.0f, 1.0f);
        truck->steerInput = 0.11f;
        engine::Time::BeginFrame(0.02f);
        engine::Time::SetInFixedStep(true);
        scene->FixedStep();
        engine::PhysicsWorld::Instance().Step(engine::Time::FixedStep());
        engine::Time::SetInFixedStep(false);
        scene->Frame();
        scene->FlushDestroys();
    };
    scene->RunPendingStarts();
    for (int i = 0; i < 1600; ++i) // up to speed and round the circle
        step();
    for (auto _ : state)
        step();
    state.counters["substeps"] = engine::PhysicsWorld::Instance().LastSubsteps();
    state.counters["bodies"] = static_cast<double>(engine::PhysicsWorld::Instance().BodyCount());
    int moving = 0;
    for (engine::Rigidbody* crate : crates)
        moving += glm::length(crate->velocity()) > 0.1f ? 1 : 0;
    state.counters["moving"] = moving;
    state.counters["km/h"] = truck->speed;
    engine::SceneManager::UnloadAll();
    engine::VehicleSettings::Reset();
}
BENCHMARK(BM_CoupledRigFixedStep)->Arg(0)->Arg(40)->Unit(benchmark::kMicrosecond);

} // namespace
