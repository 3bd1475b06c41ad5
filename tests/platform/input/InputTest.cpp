/*
 * Feeds the static Input with injected and raw SDL events and checks what a game would read from
 * it in each frame. Frame starts a new frame: it clears one-frame states such as key presses and
 * movement deltas, and moves touches on to their next phase. Events are therefore sent after
 * Frame, and their effects are read before the next one. The last test goes through InputSubsystem
 * and WindowEvents instead, where PollEvents starts the frame.
 */
#include "platform/input/Input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/app/WindowEvents.h"
#include "platform/input/Accelerometer.h"
#include "platform/input/InputSubsystem.h"
#include "platform/render/Screen.h"

namespace {

using engine::Accelerometer;
using engine::Input;
using engine::TouchPhase;

// Input and Screen keep static state, so both are reset before a test, whatever ran earlier, and
// again after it, so that no held key or window size leaks into the next.
class InputTest : public testing::Test {
protected:
    InputTest()
    {
        engine::Screen::Reset();
        Input::Reset();
    }
    ~InputTest() override
    {
        Input::Reset();
        engine::Screen::Reset();
    }

    // The time step matters to the tilt tests, where the keys ease the reading over time; the
    // other tests use the default.
    static void Frame(float dt = 1.0f / 60.0f) { Input::BeginFrame(dt); }
};

TEST_F(InputTest, TouchesGoThroughTheirPhasesFrameByFrame)
{
    Frame();
    Input::InjectTouch(1, TouchPhase::Began, { 100, 200 });
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);

    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0));

    Frame();
    // Two moves in one frame add up: x goes from 100 through 110 to 130, so the delta is 30,
    // measured from where the frame began.
    Input::InjectTouch(1, TouchPhase::Moved, { 110, 195 });
    Input::InjectTouch(1, TouchPhase::Moved, { 130, 190 });
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30, -10)) << "delta spans the whole frame";
    EXPECT_EQ(Input::GetTouch(0).pressPosition, glm::vec2(100, 200));

    Frame();
    // An ended touch stays readable for the rest of this frame and is dropped when the next one
    // starts.
    Input::InjectTouch(1, TouchPhase::Ended, { 130, 190 });
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ATapWithinOneFrameIsNotLost)
{
    Frame();
    Input::InjectTouch(1, TouchPhase::Began, { 50, 50 });
    // The end comes in the same frame as the start, so it is held back: this frame shows Began,
    // the next Ended, and the one after nothing. Otherwise code that looks once per frame would
    // miss the start.
    Input::InjectTouch(1, TouchPhase::Ended, { 52, 50 });
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TheMouseIsFingerZeroWhileItsButtonIsHeld)
{
    Frame();
    Input::InjectMouseMove({ 300, 400 });
    EXPECT_EQ(Input::touchCount(), 0);
    // The touch starts where the mouse last was, although moving it without a button made no
    // touch.
    Input::InjectMouseButton(0, true);
    ASSERT_NE(Input::FindTouch(0), nullptr);
    EXPECT_EQ(Input::FindTouch(0)->position, glm::vec2(300, 400));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Frame();
    Input::InjectMouseMove({ 320, 380 });
    EXPECT_EQ(Input::FindTouch(0)->phase, TouchPhase::Moved);
    EXPECT_EQ(Input::mouseDelta(), glm::vec2(20, -20));
    // The mouse axes count a tenth per pixel, so 20 pixels to the right read as 2.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Frame();
    Input::InjectMouseButton(0, false);
    EXPECT_EQ(Input::FindTouch(0)->phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    // With the mouse no longer acting as a finger, the same press leaves the touch list empty.
    Input::SetMouseAsTouch(false);
    Frame();
    Input::InjectMouseButton(0, true);
    EXPECT_EQ(Input::FindTouch(0), nullptr);
}

TEST_F(InputTest, KeysAreHeldPressedAndReleasedByCodeNameAndPosition)
{
    Frame();
    Input::InjectKey(SDLK_SPACE, true);
    EXPECT_TRUE(Input::GetKey(SDLK_SPACE));
    EXPECT_TRUE(Input::GetKeyDown(SDLK_SPACE));
    EXPECT_TRUE(Input::GetKeyDown("Space"));
    EXPECT_TRUE(Input::GetScancodeDown(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(Input::anyKeyDown());
    Frame();
    Input::InjectKey(SDLK_SPACE, true, true); // auto-repeat
    EXPECT_TRUE(Input::GetKey("Space"));
    EXPECT_FALSE(Input::GetKeyDown(SDLK_SPACE)) << "a repeat is no new press";
    Frame();
    Input::InjectKey(SDLK_SPACE, false);
    EXPECT_FALSE(Input::GetKey(SDLK_SPACE));
    EXPECT_TRUE(Input::GetKeyUp(SDLK_SPACE));
    EXPECT_TRUE(Input::GetScancodeUp(SDL_SCANCODE_SPACE));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(SDLK_SPACE));
    // An unknown key name reads as not held, and an unknown axis further down as 0.
    EXPECT_FALSE(Input::GetKey("NoSuchKey"));

    Input::InjectKey(SDLK_RIGHT, true);
    // The A key and the right arrow feed the same axis from opposite sides, so 1 and -1 add up to
    // 0.
    Input::InjectKey(SDLK_a, true);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "right and left cancel out";
    Input::InjectKey(SDLK_a, false);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Unknown"), 0.0f);
}

TEST_F(InputTest, TypingCollectsTextAndEditingKeysInOrder)
{
    Frame();
    Input::InjectText("Hé");
    Input::InjectKey(SDLK_BACKSPACE, true);
    // A repeat is no new press for GetKeyDown, but it does type again, hence the second \b in the
    // expected text.
    Input::InjectKey(SDLK_BACKSPACE, true, true);
    Input::InjectText("€\x01");
    Input::InjectKey(SDLK_RETURN, true);
    EXPECT_EQ(Input::inputString(), "Hé\b\b€\n") << "control characters only come from their keys";
    // Two backspaces and the return; injected text adds no keys here.
    ASSERT_EQ(Input::keysTyped().size(), 3u);
    Frame();
    EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputTest, SdlEventsArriveInScreenPixelsFromTheBottomLeft)
{
    // SDL gives finger positions as fractions of the window, so the size decides the pixels: 0.25
    // * 1920 = 480, and from the bottom (1 - 0.1) * 1080 = 972.
    engine::Screen::SetWindowSize(1920, 1080);
    Frame();
    SDL_Event finger {};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 987654321;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.1f; // SDL measures from the top
    Input::HandleEvent(finger);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1) << "SDL's finger ids become small numbers from 1";
    EXPECT_NEAR(Input::GetTouch(0).position.x, 480.0f, 1e-3f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 972.0f, 1e-3f);

    SDL_Event second = finger;
    second.tfinger.fingerId = 5;
    Input::HandleEvent(second);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);

    SDL_Event motion {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 80;
    Input::HandleEvent(motion);
    // Mouse events are in pixels from the top, so only y is turned over: 1080 - 80 = 1000.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 1000));
    // Such copies are ignored; otherwise a touch would also move the mouse.
    motion.motion.which = SDL_TOUCH_MOUSEID; // SDL's mouse copy of a touch
    motion.motion.x = 900;
    Input::HandleEvent(motion);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 1000));

    SDL_Event wheel {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 2.0f;
    // A flipped wheel reports the opposite sign, so 2 becomes -2, and the axis takes a tenth of
    // that.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Input::HandleEvent(wheel);
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, -2));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), -0.2f);

    SDL_Event up = finger;
    up.type = SDL_FINGERUP;
    Input::HandleEvent(up);
    // The finger went down and up within one frame, so the first call shows its end and the second
    // removes it. The other touch then moves to index 0 but keeps its id 2, which is why a touch
    // should be followed by id and not by index.
    Frame();
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
}

TEST_F(InputTest, TiltComesFromTheKeysWithoutASensor)
{
    EXPECT_FALSE(Input::accelerometerAvailable());
    EXPECT_EQ(Input::acceleration(), glm::vec3(0, 0, -1)) << "flat on the table";
    Frame();
    Input::InjectKey(SDLK_PERIOD, true);
    for (int i = 0; i < 4; ++i)
        Frame(0.05f);
    EXPECT_NEAR(Input::acceleration().x, 0.3f, 1e-4f) << "eases at 1.5 g per second";
    // Ten more steps would add 0.75 g, but the tilt stops at kKeyTilt.
    for (int i = 0; i < 10; ++i)
        Frame(0.05f);
    EXPECT_NEAR(Input::acceleration().x, Accelerometer::kKeyTilt, 1e-5f);
    Input::InjectKey(SDLK_PERIOD, false);
    Input::InjectKey(SDLK_COMMA, true);
    // Two seconds at 1.5 g a second allow 3 g of travel, enough to swing from one limit to the
    // other.
    for (int i = 0; i < 40; ++i)
        Frame(0.05f);
    EXPECT_NEAR(Input::acceleration().x, -Accelerometer::kKeyTilt, 1e-5f);

    Input::InjectAcceleration({ 0.01f, 0.2f, -0.9f });
    EXPECT_EQ(Input::acceleration(), glm::vec3(0.01f, 0.2f, -0.9f));
    // The key tilt was kept underneath the injected reading and shows again once that is cleared.
    Input::ClearInjectedAcceleration();
    EXPECT_NEAR(Input::acceleration().x, -Accelerometer::kKeyTilt, 1e-5f);
}

TEST_F(InputTest, TheSensorReadsInLandscapeAxesTowardsGravity)
{
    Input::SetAccelerometerAvailable(true);
    SDL_Event sensor {};
    sensor.type = SDL_SENSORUPDATE;
    // Held in landscape with its right side up, tilted so gravity pulls to the screen's right:
    // the device's own axes see the reaction force along its +y (its top).
    sensor.sensor.data[0] = 0.0f;
    // Dividing by standard gravity gives 0.5 g. The device's y axis becomes the screen's x, and z
    // changes sign because the reading points towards gravity.
    sensor.sensor.data[1] = 0.5f * SDL_STANDARD_GRAVITY;
    sensor.sensor.data[2] = 0.8f * SDL_STANDARD_GRAVITY;
    Input::HandleEvent(sensor);
    EXPECT_NEAR(Input::acceleration().x, 0.5f, 1e-5f);
    EXPECT_NEAR(Input::acceleration().z, -0.8f, 1e-5f);
}

TEST_F(InputTest, LosingFocusLetsGoOfEverything)
{
    Frame();
    Input::InjectKey(SDLK_w, true);
    Input::InjectTouch(1, TouchPhase::Began, { 10, 10 });
    // Makes the key and the touch one frame old, so the release and the cancel below can only come
    // from the lost focus.
    Frame();
    SDL_Event focus {};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Input::HandleEvent(focus);
    EXPECT_FALSE(Input::GetKey(SDLK_w));
    EXPECT_TRUE(Input::GetKeyUp(SDLK_w));
    EXPECT_FALSE(Input::GetScancode(SDL_SCANCODE_W));
    // Canceled rather than Ended, so an interrupted touch can be told from a finger that was
    // lifted.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

// Runs outside the InputTest fixture, so it resets Input itself at both ends.
TEST(InputSubsystem, FeedsInputFromWindowEventsAndStartsEachFrame)
{
    Input::Reset();
    engine::InputSubsystem subsystem;
    engine::AppOptions options;
    options.headless = true;
    ASSERT_TRUE(subsystem.Start(options));
    // Starts the first frame, so that the key below arrives within it.
    subsystem.PollEvents();
    SDL_Event key {};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_h;
    key.key.keysym.scancode = SDL_SCANCODE_H;
    engine::WindowEvents::Dispatch(key);
    EXPECT_TRUE(Input::GetKeyDown(SDLK_h));
    subsystem.PollEvents();
    EXPECT_FALSE(Input::GetKeyDown(SDLK_h)) << "the next frame starts before its events";
    EXPECT_TRUE(Input::GetKey(SDLK_h));
    subsystem.Shutdown();
    engine::WindowEvents::Dispatch(key);
    Input::Reset();
}

} // namespace
