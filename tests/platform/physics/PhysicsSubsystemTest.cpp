/*
 * Tests how the physics subsystem is driven and configured. FixedStep is called directly under
 * several clock settings, and a whole headless application is run to see a crate fall and settle.
 * LoadConfig is fed good and bad JSON, checking its return value, the number of log lines and the
 * values that reach Physics and PhysicsWorld. The files go into a temporary asset directory that
 * the fixture registers before a test body runs.
 */
#include "platform/physics/PhysicsSubsystem.h"

#include <gmock/gmock.h>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneManager.h"
#include "support/TempDir.h"

using engine::PhysicsSubsystem;

namespace {

class PhysicsSubsystemTest : public physics_test::PhysicsFixture {
protected:
    PhysicsSubsystemTest() { engine::Paths::SetAssetDir(assets.Path()); }

    testing_support::TempDir assets;
};

struct ClockCase {
    const char* name;
    float scale;
    float fixedStep;
    bool steps;
};

class PhysicsSubsystemClockTest : public PhysicsSubsystemTest, public ::testing::WithParamInterface<ClockCase> { };

// With gravity off and a speed of 1 m/s, the distance moved equals the time stepped. SlowMotion
// expects 0.0004 m, so the scale of 0.02 must not be applied to the fixed step a second time.
TEST_P(PhysicsSubsystemClockTest, StepsByTheFixedStepOnlyWhileTimeRuns)
{
    engine::Physics::SetGravity(glm::vec3 { 0, 0, 0 });
    engine::Rigidbody* ball = Ball("Ball", { 0, 0, 0 });
    ball->SetVelocity({ 1, 0, 0 });
    engine::Time::SetScale(GetParam().scale);
    engine::Time::SetFixedStep(GetParam().fixedStep);
    PhysicsSubsystem subsystem;
    subsystem.FixedStep();
    EXPECT_NEAR(ball->transform().position().x, GetParam().steps ? GetParam().fixedStep : 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Clocks, PhysicsSubsystemClockTest,
    ::testing::Values(
        // name              scale   fixed step  steps
        ClockCase { "Running", 1.0f, 0.02f, true }, ClockCase { "SlowMotion", 0.02f, 0.0004f, true },
        ClockCase { "Paused", 0.0f, 0.02f, false }, ClockCase { "NoFixedStep", 1.0f, 0.0f, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsSubsystemTest, AHeadlessRunDropsACrateOntoTheGround)
{
    assets.Write("scenes/Drop.json", R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
      {"name": "Crate", "position": [0, 3, 0],
       "components": [{"type": "Rigidbody", "mass": 40}, {"type": "BoxCollider"}]}]})");
    testing_support::TempDir data;
    engine::AppOptions options;
    options.headless = true;
    options.dt = 1.0f / 60.0f;
    options.scene = "Drop";
    options.dataDir = data.Path();
    options.assetDir = assets.Path();
    engine::Application app(options);
    ASSERT_TRUE(app.Start());
    // 2.5 seconds of frames, enough to fall 2.5 m and come to rest. The ground's top is at -0.5 +
    // 0.5 = 0, so a crate 1 m high rests with its centre at 0.5.
    for (int frame = 0; frame < 150; ++frame)
        app.Step();
    // The application runs its own scene, so the lookup goes through SceneManager and not the
    // fixture's scene.
    engine::GameObject* crate = engine::SceneManager::Find("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.01f);
    app.Finish();
}

struct ConfigCase {
    const char* name;
    const char* text;
    bool read;
    size_t complaints; // "physics:" lines
};

class PhysicsSubsystemConfigTest : public PhysicsSubsystemTest, public ::testing::WithParamInterface<ConfigCase> { };

TEST_P(PhysicsSubsystemConfigTest, TheConfigurationFileSetsWhatItCanAndSaysWhatItCannot)
{
    // Named before loading, because the file refers to layers by name.
    engine::Layers::SetName(17, "Upgrade");
    auto file = assets.Write("config/physics.json", GetParam().text);
    engine::LogCapture capture;
    EXPECT_EQ(PhysicsSubsystem::LoadConfig(file), GetParam().read);
    EXPECT_EQ(capture.Count("physics:"), GetParam().complaints);
}

// A bad entry costs one complaint but the file still counts as read; the two texts that are not a
// JSON object return false. BadEntries has six: gravity, maxSubstep, solverIterations, the unknown
// layer, the pair with one name, and wind. In PastTheirRanges, 4294967297 is 2^32 + 1, which would
// pass as 1 if cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(Files, PhysicsSubsystemConfigTest,
    ::testing::Values(
        // name           text                                                    read   complaints
        ConfigCase { "Empty", "{}", true, 0 },
        ConfigCase { "Everything",
            R"({"gravity": [0, -9.8, 0], "maxSubstep": 0.005, "solverIterations": 30,
                "ignoreLayerCollisions": [["Upgrade", "Default"]]})",
            true, 0 },
        ConfigCase { "BadEntries",
            R"({"gravity": [0, "down", 0], "maxSubstep": 0.05, "solverIterations": 0,
                "ignoreLayerCollisions": [["Upgrade", "Nowhere"], ["Default"]], "wind": 3})",
            true, 6 },
        ConfigCase { "PastTheirRanges",
            R"({"gravity": [0, -1e300, 0], "maxSubstep": 1e300, "solverIterations": 4294967297})", true, 3 },
        ConfigCase { "NotAnObject", "[1, 2]", false, 1 }, ConfigCase { "NotJson", "{gravity", false, 1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsSubsystemTest, TheConfigurationTakesEffect)
{
    engine::Layers::SetName(17, "Upgrade");
    auto file = assets.Write("config/physics.json", R"({"gravity": [0, -5, 0], "maxSubstep": 0.005,
        "solverIterations": 30, "ignoreLayerCollisions": [["Upgrade", "Default"]]})");
    ASSERT_TRUE(PhysicsSubsystem::LoadConfig(file));
    EXPECT_EQ(engine::Physics::Gravity(), glm::vec3(0, -5, 0));
    EXPECT_FLOAT_EQ(engine::PhysicsWorld::Instance().Settings().maxSubstep, 0.005f);
    EXPECT_EQ(engine::PhysicsWorld::Instance().Settings().solverIterations, 30);
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(17, 0));
    // LastSubsteps describes a step already taken, so one is run first: 0.02 / 0.005 = 4.
    Step();
    EXPECT_EQ(engine::PhysicsWorld::Instance().LastSubsteps(), 4);
}

} // namespace
