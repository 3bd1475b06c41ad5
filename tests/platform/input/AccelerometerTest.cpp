#include "platform/input/Accelerometer.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/input/Input.h"

namespace {

using engine::Accelerometer;
using engine::Input;

TEST(Accelerometer, TheCommaAndFullStopKeysTiltLeftAndRightWithoutASensor)
{
    Accelerometer tilt;
    EXPECT_EQ(tilt.Reading(), glm::vec3(0, 0, -1)) << "flat on the table";
    struct Case {
        bool left, right;
        int frames; ///< of 0.05 s
        float x;
    };
    const Case cases[] = {
        // "," held, "." held, frames, sideways g after them
        { false, true, 4, 0.3f }, // eases at 1.5 g a second
        { false, true, 10, Accelerometer::kKeyTilt },
        { false, false, 2, Accelerometer::kKeyTilt - 0.15f }, // let go: back towards flat
        { true, false, 40, -Accelerometer::kKeyTilt }, { true, true, 40, 0.0f }, // both: they cancel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << c.right << " " << c.frames);
        for (int i = 0; i < c.frames; ++i)
            tilt.Step(0.05f, c.left, c.right);
        EXPECT_NEAR(tilt.Reading().x, c.x, 1e-5f);
        EXPECT_NEAR(glm::length(tilt.Reading()), 1.0f, 1e-5f) << "still one g";
    }
}

TEST(Accelerometer, AnInjectedReadingWinsUntilItIsCleared)
{
    Accelerometer tilt;
    tilt.SetAvailable(true);
    const float data[3] = { 0.0f, 0.3f * SDL_STANDARD_GRAVITY, 0.95f * SDL_STANDARD_GRAVITY };
    tilt.OnSensorData(data);
    EXPECT_NEAR(tilt.Reading().x, 0.3f, 1e-5f);
    tilt.Inject({ -0.2f, 0.0f, -0.98f });
    tilt.Step(1.0f, false, true);
    EXPECT_EQ(tilt.Reading(), glm::vec3(-0.2f, 0.0f, -0.98f));
    tilt.ClearInjected();
    EXPECT_NEAR(tilt.Reading().x, 0.3f, 1e-5f) << "the sensor again, not the keys";
    tilt.Reset();
    EXPECT_EQ(tilt.Reading(), glm::vec3(0, 0, -1));
}

TEST(Accelerometer, SensorReportsTurnIntoLandscapeAxesTowardsGravity)
{
    struct Case {
        float data[3]; ///< m/s² along the portrait device's axes, away from gravity
        bool flipped;
        glm::vec3 screen; ///< g in landscape screen axes, towards gravity
    };
    const float g = SDL_STANDARD_GRAVITY;
    const Case cases[] = {
        // device reading, landscape flipped, screen reading
        { { 0, 0, g }, false, { 0, 0, -1 } }, // flat
        { { 0, 0.5f * g, 0.8f * g }, false, { 0.5f, 0, -0.8f } }, // right edge down
        { { 0, -0.5f * g, 0.8f * g }, false, { -0.5f, 0, -0.8f } },
        { { 0, 0.5f * g, 0.8f * g }, true, { -0.5f, 0, -0.8f } }, // turned over: the other way
        { { 0.6f * g, 0, 0.8f * g }, false, { 0, -0.6f, -0.8f } }, // top edge up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.data[0] << " " << c.data[1] << " " << c.flipped);
        glm::vec3 got = Accelerometer::DeviceToScreen(c.data, c.flipped);
        EXPECT_NEAR(glm::distance(got, c.screen), 0.0f, 1e-5f);
    }
}

TEST(Accelerometer, InputReadsItAndAResetFlattensIt)
{
    Input::Reset();
    Input::InjectKey(Accelerometer::kTiltRightKey, true);
    for (int i = 0; i < 20; ++i)
        Input::BeginFrame(0.05f);
    EXPECT_NEAR(Input::acceleration().x, Accelerometer::kKeyTilt, 1e-5f);
    EXPECT_EQ(Input::acceleration(), Input::accelerometer().Reading());
    Input::Reset();
    EXPECT_EQ(Input::acceleration(), glm::vec3(0, 0, -1));
    EXPECT_FALSE(Input::accelerometerAvailable());
}

TEST(Accelerometer, WithoutADeviceOpeningFailsAndTheKeysStandIn)
{
    // Test machines have no accelerometer; should one turn up, there is nothing to check.
    Accelerometer tilt;
    if (tilt.Open()) GTEST_SKIP() << "this machine has an accelerometer";
    EXPECT_FALSE(tilt.available());
    tilt.Step(0.5f, true, false);
    EXPECT_LT(tilt.Reading().x, 0.0f);
    tilt.Close();
}

} // namespace
