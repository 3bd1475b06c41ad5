/*
 * Checks how held keys turn into eased throttle, brake and steering values and how key presses
 * turn into one-frame commands. Tests advance time by hand: Input::BeginFrame opens a frame,
 * InjectKey changes a key inside it, and the driver's Update then reads the result. That order
 * matters, because a press has to belong to the frame in which Update looks for it. Commands come
 * back from Update, while pedals, steering and the parking brake stay in the driver and are read
 * through Current.
 */
#include "platform/vehicle/KeyboardDriver.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "platform/input/Input.h"

namespace {

using engine::Input;
using Driver = engine::KeyboardDriver;

constexpr float kFrame = 1.0f / 60.0f;

// The fixture has the same name as the class under test, so the tests reach that class through the
// alias Driver.
class KeyboardDriver : public ::testing::Test {
protected:
    // `frames` frames with `key` held (pressed in the first).
    Driver::Commands Hold(SDL_Keycode key, int frames)
    {
        // Only the commands of the pressing frame are returned, as later frames of the same hold
        // must not repeat them.
        Driver::Commands first;
        for (int i = 0; i < frames; ++i) {
            Input::BeginFrame(kFrame);
            if (i == 0) Input::InjectKey(key, true);
            Driver::Commands commands = driver.Update(kFrame);
            if (i == 0) first = commands;
        }
        // The key is let go in a frame of its own, so Hold runs frames + 1 updates and the eased
        // values have already fallen for one frame when it returns.
        Input::BeginFrame(kFrame);
        Input::InjectKey(key, false);
        driver.Update(kFrame);
        return first;
    }

    Driver driver;
};

TEST_F(KeyboardDriver, EaseRisesWhileHeldAndFallsWhenLetGo)
{
    struct Case {
        float value;
        bool held;
        float expected;
    };
    // A held value climbs by rise times dt, 2 x 0.1 = 0.2, and a released one drops by 4 x 0.1 =
    // 0.4. The second and fourth cases would pass the ends (1.15 and -0.1) and must stop at 1 and
    // 0.
    const Case cases[] = {
        // value held   after 0.1 s at rise 2, fall 4
        { 0.0f, true, 0.2f },
        { 0.95f, true, 1.0f },
        { 1.0f, false, 0.6f },
        { 0.3f, false, 0.0f },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Driver::Ease(c.value, c.held, 2.0f, 4.0f, 0.1f), c.expected, 1e-6f);
}

TEST_F(KeyboardDriver, PedalsAndSteeringFollowTheKeys)
{
    struct Case {
        SDL_Keycode key;
        float throttle;
        float brake;
        float steer;
    };
    // Pedals reach 1 within the half second and lose 4/60 = 0.067 in the release frame, leaving
    // 0.933. Steering climbs at 1.5 per second to 0.75 and loses 3/60 = 0.05, leaving 0.7,
    // negative to the left.
    const Case cases[] = {
        // key           throttle brake   steer   (half a second held, then one frame let go)
        { SDLK_w, 0.933f, 0.0f, 0.0f },
        { SDLK_UP, 0.933f, 0.0f, 0.0f },
        { SDLK_s, 0.0f, 0.933f, 0.0f },
        { SDLK_DOWN, 0.0f, 0.933f, 0.0f },
        { SDLK_a, 0.0f, 0.0f, -0.7f },
        { SDLK_RIGHT, 0.0f, 0.0f, 0.7f },
    };
    for (const Case& c : cases) {
        // A new driver per case keeps the eased values of the previous key out of this one.
        driver = Driver {};
        Hold(c.key, 30);
        EXPECT_NEAR(driver.Current().throttle, c.throttle, 1e-3f) << SDL_GetKeyName(c.key);
        EXPECT_NEAR(driver.Current().brake, c.brake, 1e-3f) << SDL_GetKeyName(c.key);
        EXPECT_NEAR(driver.Current().steer, c.steer, 1e-3f) << SDL_GetKeyName(c.key);
    }
}

TEST_F(KeyboardDriver, SteeringGoesInGentlyAtSpeedAndComesBackBrisklyAtAny)
{
    struct Case {
        float kmh;
        float afterHalfASecond; // D held from the middle
        float afterLettingGo; // then 0.2 s let go
    };
    // The rise rate falls from 1.5 per second at rest to 0.6 at 60 km/h and stays there: at 30
    // km/h it is 1.05, so half a second gives 0.525. The way back is 3 per second at each speed,
    // so 0.2 s takes off 0.6, which leaves 0.15 of 0.75 and stops at the middle in the other
    // cases.
    const Case cases[] = {
        // km/h  held 0.5 s  let go 0.2 s
        { 0.0f, 0.75f, 0.15f }, { 30.0f, 0.525f, 0.0f }, { 60.0f, 0.3f, 0.0f }, { 90.0f, 0.3f, 0.0f },
        { -20.0f, 0.6f, 0.0f }, // backing up: the speed counts the same
    };
    constexpr float kTick = 0.01f;
    for (const Case& c : cases) {
        driver = Driver {};
        Input::BeginFrame(kTick);
        Input::InjectKey(SDLK_d, true);
        for (int i = 0; i < 50; ++i) {
            // The first frame was already opened before the key was injected; opening another
            // would move the press out of the frame that Update reads.
            if (i > 0) Input::BeginFrame(kTick);
            driver.Update(kTick, c.kmh);
        }
        EXPECT_NEAR(driver.Current().steer, c.afterHalfASecond, 1e-3f) << c.kmh << " km/h";
        Input::BeginFrame(kTick);
        Input::InjectKey(SDLK_d, false);
        for (int i = 0; i < 20; ++i) {
            if (i > 0) Input::BeginFrame(kTick);
            driver.Update(kTick, c.kmh);
        }
        EXPECT_NEAR(driver.Current().steer, c.afterLettingGo, 1e-3f) << c.kmh << " km/h";
    }
    EXPECT_FLOAT_EQ(Driver::SteerRise(0.0f), Driver::kSteerRise);
    EXPECT_FLOAT_EQ(Driver::SteerRise(200.0f), Driver::kSteerRiseAtSpeed);
}

TEST_F(KeyboardDriver, PressesGiveOneCommandEach)
{
    EXPECT_TRUE(Hold(SDLK_i, 10).startStop);
    EXPECT_TRUE(Hold(SDLK_l, 10).headlights);
    EXPECT_TRUE(Hold(SDLK_LSHIFT, 10).gearUp);
    EXPECT_TRUE(Hold(SDLK_LCTRL, 10).gearDown);
    EXPECT_TRUE(Hold(SDLK_g, 10).toggleReverse);
    Input::BeginFrame(kFrame);
    Input::InjectKey(SDLK_l, true);
    driver.Update(kFrame);
    // L stays down across this second frame, so the command has to come from the press and not
    // from the key's state.
    Input::BeginFrame(kFrame);
    EXPECT_FALSE(driver.Update(kFrame).headlights) << "held down is one press";
}

TEST_F(KeyboardDriver, SpaceBrakesFullyAndPToggleTheParkingBrake)
{
    Input::BeginFrame(kFrame);
    Input::InjectKey(SDLK_SPACE, true);
    driver.Update(kFrame);
    EXPECT_TRUE(driver.Current().fullBrake);
    // Two frames held still toggle once; a toggle on each held frame would end with the brake off
    // again.
    Hold(SDLK_p, 2);
    EXPECT_TRUE(driver.Current().parkingBrake);
    driver.Release();
    EXPECT_TRUE(driver.Current().parkingBrake) << "letting go of the pedals keeps the parking brake";
    Hold(SDLK_p, 2);
    EXPECT_FALSE(driver.Current().parkingBrake);
}

} // namespace
