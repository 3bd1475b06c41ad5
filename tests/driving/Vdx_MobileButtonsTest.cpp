// The touch controls in the real game scene "Main", headless, with touch chosen (the scene
// controller picks the keyboard on the desktop; the test switches before the first frame, as
// --touch would). Fingers are injected as the window's finger events are and go through the
// interface's event system, so a press lands on whatever is drawn at that point.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/Prefs.h"
#include "driving/DashboardButtons.h"
#include "driving/Init.h"
#include "driving/SteeringWheel.h"
#include "driving/Vdx_MobileButtons.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Stores.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/TouchButton.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/DrivingFrame.h"
#include "support/MainSceneTest.h"
#include "support/StartTheDrive.h"
#include "world/CameraMouseOrbit.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::TouchPhase;
using game::Prefs;
using game::SteeringWheel;
using game::Vdx_MobileButtons;

// One frame of the tests. The expected values below take it as 0.02 s, so ten frames at a rate of
// 0.75 a second make 10 × 0.75 × 0.02 = 0.15.
constexpr float kStep = testing_support::MainSceneTest::kStep;
constexpr const char* kGas = "UI/Controls/Pedals/Gas";
constexpr const char* kBrake = "UI/Controls/Pedals/Brake";
constexpr const char* kRetarder = "UI/Controls/Pedals/Retarder";
// A path, spelled as the scene spells it. Inside this namespace the bare name means this string;
// the layout number is Vdx_MobileButtons::kWheel and has to be written out in full.
constexpr const char* kWheel = "UI/Controls/SteeeringWheel/Steering Wheel";

// Fixture with a queue of finger events. A test queues them with Down, Move and Up, and nothing
// reaches the input until the next Frame(). A finger that went down stays down through later
// frames until its Up, so a held pedal needs one Down and then Frames(n).
class TouchControls : public testing_support::MainSceneTest {
protected:
    void SetUp() override
    {
        MainSceneTest::SetUp();
        engine::EventSystem::Reset();
        // Neither the tutorial nor the one-time notice over the controls.
        Prefs::FirstRun = false;
        engine::PlainStore::Main().SetInt("IeWrn", 1);
    }
    void TearDown() override
    {
        // The scene is torn down first. Input, event system and screen are static state that
        // outlives it, so they are put back by hand, or a held finger or a changed resolution
        // would carry over into the next test.
        MainSceneTest::TearDown();
        Input::Reset();
        engine::EventSystem::Reset();
        engine::Screen::Reset();
    }

    /// "Main" from the saved state as it stands, with touch controls, after two frames.
    bool Load(bool touch = true)
    {
        if (!LoadScene()) return false;
        if (touch) engine::VehicleSettings::Get().controllerType = engine::ControllerType::Touch;
        Frame();
        Frame();
        // Both pointers belong to the loaded scene. Unloading it leaves them stale until the next
        // Load() fetches them again, which matters to a test that loads more than once.
        controls = Vdx_MobileButtons::instance.get();
        truck = scene->FindOfType<engine::TruckController>();
        // A function returning bool cannot use the ASSERT forms, so failures are recorded here and
        // the result lets the caller stop with ASSERT_TRUE(Load()) before it follows a null
        // pointer.
        EXPECT_NE(controls, nullptr);
        EXPECT_NE(truck, nullptr);
        return controls && truck;
    }

    /// One frame as the application runs it, with the fingers queued for it (no keys).
    void Frame(SDL_Keycode = SDLK_UNKNOWN) override
    {
        // The order matters: the frame is started, its fingers are injected, the event system
        // turns them into presses on elements, and then the scene runs. A press queued before
        // Frame() therefore already shows in the scene's state when that Frame() returns.
        testing_support::StartFrame(kStep);
        for (auto& finger : fingers)
            finger();
        // Emptied so that each event is injected once. Without this a Began from an earlier frame
        // would be repeated in every later one.
        fingers.clear();
        engine::EventSystem::Process();
        testing_support::RunStartedFrame(*scene);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    // Finger and point are captured by value, so a position such as Centre(kGas) is worked out
    // when the event is queued, from the layout as it stands before the frame. Several events may
    // be queued for one frame and are injected in the order they were queued.
    void Down(int finger, glm::vec2 at)
    {
        fingers.push_back([=] { Input::InjectTouch(finger, TouchPhase::Began, at); });
    }
    // The point is an absolute screen position, not a distance from the last one.
    void Move(int finger, glm::vec2 at)
    {
        fingers.push_back([=] { Input::InjectTouch(finger, TouchPhase::Moved, at); });
    }
    void Up(int finger, glm::vec2 at)
    {
        fingers.push_back([=] { Input::InjectTouch(finger, TouchPhase::Ended, at); });
    }

    /// The middle of an element on screen, in pixels.
    glm::vec2 Centre(const std::string& path) const
    {
        // Corners 0 and 2 lie opposite each other, so their average is the middle whatever the
        // pivot, rotation or mirroring of the element. A missing element fails the test and yields
        // (-1, -1), a point off the screen, instead of a crash.
        GameObject* object = scene->Find(path);
        auto* rect = object ? object->Get<engine::UiRect>() : nullptr;
        EXPECT_NE(rect, nullptr) << path;
        if (!rect) return glm::vec2(-1.0f);
        auto corners = rect->WorldCorners();
        return glm::vec2(corners[0] + corners[2]) * 0.5f;
    }
    /// Half the element's height on screen, in pixels.
    float HalfHeight(const std::string& path) const
    {
        // Measured as the length of one side, so it stays the same while the wheel's picture is
        // turned. The element has to exist: unlike Centre, nothing here checks for null.
        auto corners = scene->Find(path)->Get<engine::UiRect>()->WorldCorners();
        return glm::distance(corners[0], corners[1]) * 0.5f;
    }
    SteeringWheel* Wheel() const { return scene->Find(kWheel)->Get<SteeringWheel>(); }
    engine::AudioSource* Sound(const char* name) const
    {
        return truck->gameObject().Find(std::string("Sounds/") + name)->Get<engine::AudioSource>();
    }

    /// Drags finger 9 on the wheel from its top clockwise by `degrees` round a circle of
    /// `share` of the wheel's radius, and keeps holding it.
    void TurnWheel(float degrees, float share = 0.8f)
    {
        // Centre and radius are taken once, before the drag. Angle 0 is straight up and grows
        // clockwise because x takes the sine and y the cosine: 90 degrees gives (radius, 0), the
        // right-hand side.
        glm::vec2 centre = Centre(kWheel);
        float radius = HalfHeight(kWheel) * share;
        auto point = [&](float a) {
            float r = glm::radians(a);
            return centre + radius * glm::vec2(std::sin(r), std::cos(r));
        };
        Down(9, point(0.0f));
        Frame();
        // One move for every 10 degrees, each in its own frame: 90 degrees makes nine moves, and
        // anything under 10 still makes one. Small steps keep the direction of turn plain, where a
        // single jump of 180 degrees could be read either way.
        int steps = std::max(1, static_cast<int>(std::abs(degrees) / 10.0f));
        for (int i = 1; i <= steps; ++i) {
            Move(9, point(degrees * static_cast<float>(i) / static_cast<float>(steps)));
            Frame();
        }
    }

    // Owned by the scene and set by Load(); null before it.
    Vdx_MobileButtons* controls = nullptr;
    engine::TruckController* truck = nullptr;
    std::vector<std::function<void()>> fingers;
};

// ---------------------------------------------------------------------------------------------
// The rules themselves

TEST(Vdx_MobileButtons, PedalAndButtonRampsRiseAndFallByTheFixedStep)
{
    struct Case {
        const char* what;
        float rise, fall;
        bool pressing;
        int steps;
        float start, expected;
    };
    // Taken from the code under test, so the two steering rows check the ramp together with the
    // rate. At sensitivity 0 the rate is 0.455: ten steps give 10 × 0.455 × 0.02 = 0.091, and
    // letting go at 0.855 takes 0.5 down by 0.171 to 0.329.
    const float buttons = Vdx_MobileButtons::ButtonSteerRate(0.0f);
    const Case cases[] = {
        // what, rise, fall, pressing, steps of 0.02 s, from, to
        { "gas held", 0.75f, 1.5f, true, 10, 0.0f, 0.15f },
        { "gas held to the stop", 0.75f, 1.5f, true, 100, 0.0f, 1.0f },
        { "gas let go", 0.75f, 1.5f, false, 10, 1.0f, 0.7f },
        { "gas let go to nothing", 0.75f, 1.5f, false, 50, 0.5f, 0.0f },
        { "brake held", 1.0f, 1.5f, true, 10, 0.0f, 0.2f },
        { "steering button held", buttons, buttons + 0.4f, true, 10, 0.0f, 0.091f },
        { "steering button let go", buttons, buttons + 0.4f, false, 10, 0.5f, 0.329f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float input = c.start;
        // Each result is fed back as the next input, as the controls do from step to step. The
        // long rows overshoot on purpose: 100 steps at 0.75 would add 1.5 and must stop at 1, and
        // 50 steps of falling at 1.5 must stop at 0.
        for (int i = 0; i < c.steps; ++i)
            input = Vdx_MobileButtons::Pressing(input, c.pressing, c.rise, c.fall, kStep);
        EXPECT_NEAR(input, c.expected, 1e-4f);
    }
}

TEST(Vdx_MobileButtons, SensitivitySetsTheButtonRateAndTheTiltGain)
{
    struct Case {
        float sensitivity;
        float buttonRise;
        float tiltGainAtQuarterG; ///< |a| × 10 + (s + 0.51) × 3 at a = 0.25
    };
    // The button rate grows by half the sensitivity: 0.455 + 0.5 × 0.5 = 0.705. The tilt gain at
    // 0.25 g and sensitivity 0 is 2.5 + 0.51 × 3 = 4.03.
    const Case cases[] = {
        // sensitivity, button rise per second, tilt gain
        { 0.0f, 0.455f, 4.03f },
        { 0.5f, 0.705f, 5.53f },
        { -0.5f, 0.205f, 2.53f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensitivity);
        EXPECT_NEAR(Vdx_MobileButtons::ButtonSteerRate(c.sensitivity), c.buttonRise, 1e-5f);
        EXPECT_NEAR(Vdx_MobileButtons::ButtonSteerRate(c.sensitivity) + 0.4f, c.buttonRise + 0.4f, 1e-5f);
        // A frame of 1/6 s jumps straight to the target: the gain times the tilt.
        float target = 0.25f * c.tiltGainAtQuarterG;
        // Checked at 0.1 g as well because there the target stays below full lock for each row, at
        // most 0.1 × 4.03 = 0.403. At 0.25 g the first two rows come to 1.0075 and 1.3825 and are
        // cut to 1, which would hide an error in the gain.
        EXPECT_NEAR(Vdx_MobileButtons::TiltSteer(0.0f, 0.1f, c.sensitivity, 1.0f / 6.0f),
            0.1f * (1.0f + (c.sensitivity + 0.51f) * 3.0f), 1e-5f);
        EXPECT_NEAR(
            Vdx_MobileButtons::TiltSteer(0.0f, 0.25f, c.sensitivity, 1.0f / 6.0f), std::min(target, 1.0f), 1e-5f);
    }
}

TEST(Vdx_MobileButtons, TiltHasADeadZoneAndNeverLeavesFullLock)
{
    struct Case {
        float gyro, ax, frame;
        float expected;
    };
    // The input covers six times the frame time of the way to its target: half of it in 1/12 s, so
    // 0.6 eases to 0.3, and all of it in 1/6 s. The dead zone ends just below 0.02, which itself
    // already steers. At 0.5 g the target is 0.5 × (5 + 1.53) = 3.265, cut to 1.
    const Case cases[] = {
        // from, sideways g, frame s, next input
        { 0.0f, 0.019f, 1.0f, 0.0f }, // inside the dead zone: nothing
        { 0.0f, -0.019f, 1.0f, 0.0f },
        { 0.6f, 0.01f, 1.0f / 12.0f, 0.3f }, // a tilt inside the dead zone eases back to straight
        { 0.0f, 0.02f, 1.0f / 6.0f, 0.02f * (0.2f + 1.53f) }, // just outside it steers
        { 0.0f, 0.05f, 1.0f / 60.0f, 0.1f * 0.05f * (0.5f + 1.53f) }, // a tenth of the way per 1/60 s
        { 0.9f, 1.0f, 1.0f, 1.0f }, // full tilt: clamped
        { -0.9f, -1.0f, 1.0f, -1.0f },
        { 0.0f, 0.5f, 1.0f / 6.0f, 1.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gyro << " " << c.ax << " " << c.frame);
        EXPECT_NEAR(Vdx_MobileButtons::TiltSteer(c.gyro, c.ax, 0.0f, c.frame), c.expected, 1e-5f);
    }
}

TEST(Vdx_MobileButtons, ASensitivityOutsideTheSliderIsKeptInIt)
{
    // Values inside the range, its lower end included, must come back unchanged, hence the exact
    // comparison.
    EXPECT_EQ(Vdx_MobileButtons::UsableSensitivity(0.3f), 0.3f);
    EXPECT_EQ(Vdx_MobileButtons::UsableSensitivity(-0.5f), -0.5f);
    EXPECT_EQ(Vdx_MobileButtons::UsableSensitivity(7.0f), Vdx_MobileButtons::kMaxSensitivity);
    EXPECT_EQ(Vdx_MobileButtons::UsableSensitivity(-3.0f), Vdx_MobileButtons::kMinSensitivity);
    // NaN compares false with both limits, so a plain clamp would pass it on into the steering; it
    // has to become the neutral 0.
    EXPECT_EQ(Vdx_MobileButtons::UsableSensitivity(NAN), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Layouts

TEST_F(TouchControls, AFreshInstallDrivesWithTheWheel)
{
    ASSERT_TRUE(Load());
    EXPECT_EQ(static_cast<int>(Prefs::Controller), Vdx_MobileButtons::kWheel);
    EXPECT_TRUE(Active("UI/Controls/SteeeringWheel"));
    EXPECT_FALSE(Active("UI/Controls/Button"));
    EXPECT_FALSE(Active("UI/Controls/Accelerometer"));
    // Each layout has a Horn button of its own. Comparing the pointers shows that the controls
    // listen to the one in the visible layout and not to a hidden namesake.
    EXPECT_EQ(controls->hornButton.get(), scene->Find("UI/Controls/SteeeringWheel/Horn")->Get<engine::TouchButton>());
    EXPECT_TRUE(engine::VehicleSettings::Get().useSteeringWheelForSteering);
    EXPECT_FALSE(engine::VehicleSettings::Get().useAccelerometerForSteering);
    EXPECT_TRUE(truck->semiAutomaticGear);
    for (const char* pedal : { kGas, kBrake, kRetarder })
        EXPECT_TRUE(Active(pedal)) << pedal;
}

TEST_F(TouchControls, WithTheKeyboardTheTouchControlsAreHiddenAndOff)
{
    ASSERT_TRUE(Load(false));
    for (const char* hidden : { kGas, kBrake, kRetarder, "UI/Controls/SteeeringWheel", "UI/Controls/Button",
             "UI/Controls/Accelerometer", "UI/Controls/Gear", "UI/Controls/CC" })
        EXPECT_FALSE(Active(hidden)) << hidden;
    // The component is switched off but still there: Load() has already required its instance to
    // exist.
    EXPECT_FALSE(controls->enabled());
    EXPECT_FALSE(truck->semiAutomaticGear);
}

TEST_F(TouchControls, SwitchingLayoutsMovesTheHornAndTheBrakeAndResetsTheSteering)
{
    ASSERT_TRUE(Load());
    GameObject* brake = scene->Find(kBrake);
    GameObject* retarder = scene->Find(kRetarder);
    // Taken while the wheel layout is shown, where nothing is mirrored. These are the places both
    // pedals must return to each time the tilt layout is left.
    const glm::vec2 brakeAt = brake->Get<engine::UiRect>()->anchoredPosition();
    const glm::vec2 retarderAt = retarder->Get<engine::UiRect>()->anchoredPosition();

    struct Case {
        int layout;
        const char* shown; ///< the layout's object, whose "Horn" the horn is
        bool tilt, wheel;
        bool mirrored;
    };
    // Starting from the wheel, which Load() leaves active, these rows make each of the six
    // possible changes from one layout to another once. Reordering or dropping a row loses some of
    // them.
    const Case cases[] = {
        // layout, shown, tilt flag, wheel flag, brake mirrored to the left
        { Vdx_MobileButtons::kTilt, "UI/Controls/Accelerometer", true, false, true },
        { Vdx_MobileButtons::kButtons, "UI/Controls/Button", false, false, false },
        { Vdx_MobileButtons::kTilt, "UI/Controls/Accelerometer", true, false, true },
        { Vdx_MobileButtons::kWheel, "UI/Controls/SteeeringWheel", false, true, false },
        { Vdx_MobileButtons::kButtons, "UI/Controls/Button", false, false, false },
        { Vdx_MobileButtons::kWheel, "UI/Controls/SteeeringWheel", false, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Both inputs start away from zero so that the reset can be seen. They are checked before
        // a frame runs, so easing or springing back cannot be what cleared them.
        controls->gyroInput = 0.7f;
        controls->steeringWheelInput = -0.4f;
        controls->ChangeController(c.layout);
        EXPECT_EQ(static_cast<int>(Prefs::Controller), c.layout);
        EXPECT_EQ(controls->gyroInput, 0.0f);
        EXPECT_EQ(controls->steeringWheelInput, 0.0f);
        for (const char* layout : { "UI/Controls/Accelerometer", "UI/Controls/Button", "UI/Controls/SteeeringWheel" })
            EXPECT_EQ(Active(layout), std::string(layout) == c.shown) << layout;
        EXPECT_EQ(controls->hornButton.get(), scene->Find(std::string(c.shown) + "/Horn")->Get<engine::TouchButton>());
        EXPECT_EQ(engine::VehicleSettings::Get().useAccelerometerForSteering, c.tilt);
        EXPECT_EQ(engine::VehicleSettings::Get().useSteeringWheelForSteering, c.wheel);
        Frame();
        if (c.mirrored) {
            // The brake is where the left arrow is; it and the retarder are mirrored, the
            // retarder just beside it.
            GameObject* left = scene->Find("UI/Controls/Button/Left");
            // In the tilt layout the arrow sits under the hidden Button object, so its rectangle
            // is applied by hand before its position serves as the reference.
            left->Get<engine::UiRect>()->Apply();
            EXPECT_NEAR(
                glm::distance(glm::vec2(brake->transform().position()), glm::vec2(left->transform().position())), 0.0f,
                0.5f);
            // Mirroring is an x scale of -1. For the brake it is on the first child, for the
            // retarder on the object itself, so the two are checked in different places.
            EXPECT_EQ(brake->Child(0)->transform().localScale(), glm::vec3(-1, 1, 1));
            EXPECT_EQ(retarder->transform().localScale().x, -1.0f);
            EXPECT_NEAR(retarder->transform().localPosition().x, brake->transform().localPosition().x - 17.7f, 1e-3f);
            EXPECT_EQ(retarder->Get<engine::UiRect>()->anchoredPosition().y, retarderAt.y);
            EXPECT_LT(Centre(kBrake).x, engine::Screen::width() / 2.0f) << "on the left half of the screen";
        } else {
            // The brake must come back to where it started, also on the second return from the
            // tilt layout, so a shift that adds up with every switch would show here.
            EXPECT_NEAR(glm::distance(brake->Get<engine::UiRect>()->anchoredPosition(), brakeAt), 0.0f, 1e-3f);
            EXPECT_NEAR(glm::distance(retarder->Get<engine::UiRect>()->anchoredPosition(), retarderAt), 0.0f, 1e-3f);
            EXPECT_EQ(brake->Child(0)->transform().localScale(), glm::vec3(1));
            EXPECT_EQ(retarder->transform().localScale(), glm::vec3(1));
            EXPECT_GT(Centre(kBrake).x, engine::Screen::width() / 2.0f);
        }
    }
}

TEST_F(TouchControls, AStoredLayoutComesBackAndAnUnknownOneIsTheWheel)
{
    // Stored before loading, since the scene picks its layout from the preference as it starts.
    Prefs::Controller = Vdx_MobileButtons::kButtons;
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Active("UI/Controls/Button"));
    EXPECT_FALSE(Active("UI/Controls/SteeeringWheel"));
    // No layout has the number 7. The wheel is shown and its number is also what gets stored, so
    // the unknown value does not survive to the next start.
    controls->ChangeController(7);
    EXPECT_TRUE(Active("UI/Controls/SteeeringWheel"));
    EXPECT_EQ(static_cast<int>(Prefs::Controller), Vdx_MobileButtons::kWheel);
}

// ---------------------------------------------------------------------------------------------
// Pedals and steering through the fingers

TEST_F(TouchControls, TheGasAndBrakePedalsRampTheTrucksInputs)
{
    ASSERT_TRUE(Load());
    Down(1, Centre(kGas));
    Frames(10);
    EXPECT_NEAR(truck->throttleInput, 10 * 0.75f * kStep, 1e-4f);
    EXPECT_TRUE(scene->Find(kGas)->Get<engine::TouchButton>()->pressing);
    Up(1, Centre(kGas));
    Frames(2);
    // Ten frames of gas reach 0.15 and two frames of release take off 2 × 0.03, leaving 0.09.
    // Three more frames use that up, so the ten that follow must end at exactly 0 and not below.
    EXPECT_NEAR(truck->throttleInput, 10 * 0.75f * kStep - 2 * 1.5f * kStep, 1e-4f);
    Frames(10);
    EXPECT_EQ(truck->throttleInput, 0.0f);

    Down(2, Centre(kBrake));
    Frames(5);
    EXPECT_NEAR(truck->brakeInput, 5 * kStep, 1e-4f);
    Up(2, Centre(kBrake));
    Frames(20);
    EXPECT_EQ(truck->brakeInput, 0.0f);
}

TEST_F(TouchControls, TheRetarderBrakesAtATenthWhateverTheBrakePedal)
{
    ASSERT_TRUE(Load());
    Down(1, Centre(kRetarder));
    Frames(3);
    EXPECT_FLOAT_EQ(truck->brakeInput, 0.1f);
    Down(2, Centre(kBrake));
    // Sixty frames at 1 a second would give 1.2, so the pedal's own ramp is at its stop of 1.
    // controls->brakeInput holds that ramp, while truck->brakeInput is what the truck finally
    // gets.
    Frames(60);
    EXPECT_FLOAT_EQ(controls->brakeInput, 1.0f);
    EXPECT_FLOAT_EQ(truck->brakeInput, 0.1f) << "the retarder overrides the pedal";
    Up(1, Centre(kRetarder));
    Frame();
    // The pedal's ramp went on under the retarder, so its full value applies one frame after the
    // retarder is let go, without climbing again.
    EXPECT_FLOAT_EQ(truck->brakeInput, 1.0f);
}

TEST_F(TouchControls, TheArrowButtonsSteerAtTheirRates)
{
    Prefs::Controller = Vdx_MobileButtons::kButtons;
    ASSERT_TRUE(Load());
    Down(1, Centre("UI/Controls/Button/Right"));
    Frames(10);
    EXPECT_NEAR(truck->steerInput, 10 * 0.455f * kStep, 1e-4f);
    Up(1, Centre("UI/Controls/Button/Right"));
    // Queued together with the lift of finger 1, so both happen in the same frame. Each arrow has
    // its own ramp and the truck gets right minus left: 0.091 - 0.0855 - 0.0455 = -0.04, already
    // slightly to the left.
    Down(2, Centre("UI/Controls/Button/Left"));
    Frames(5);
    // Right falls at 0.855 while left rises at 0.455.
    EXPECT_NEAR(truck->steerInput, 10 * 0.455f * kStep - 5 * 0.855f * kStep - 5 * 0.455f * kStep, 1e-4f);
}

TEST_F(TouchControls, TiltingSteersInTheTiltLayout)
{
    Prefs::Controller = Vdx_MobileButtons::kTilt;
    ASSERT_TRUE(Load());
    Input::InjectAcceleration({ 0.2f, 0.0f, -0.98f });
    // The injected tilt holds until the next injection. Each 0.02 s frame covers 12 percent of the
    // remaining way, so after 60 frames less than a thousandth of the target 0.2 × 3.53 = 0.706 is
    // missing.
    Frames(60);
    EXPECT_NEAR(truck->steerInput, 0.2f * (2.0f + 1.53f), 1e-3f) << "right edge down steers right";
    Input::InjectAcceleration({ 0.01f, 0.0f, -1.0f });
    Frames(120);
    EXPECT_NEAR(truck->steerInput, 0.0f, 1e-3f) << "inside the dead zone";
    controls->ChangeController(Vdx_MobileButtons::kWheel);
    Input::InjectAcceleration({ 0.5f, 0.0f, -0.8f });
    Frames(10);
    EXPECT_EQ(truck->steerInput, 0.0f) << "the wheel layout ignores the tilt";
}

/// Screens the wheel must turn the right way on: native sizes and a lowered resolution.
struct ScreenCase {
    int width, height;
    float resolution; ///< Prefs::Resolution, the render divisor
};

TEST_F(TouchControls, DraggingTheWheelClockwiseSteersRightOnEveryScreen)
{
    const ScreenCase screens[] = {
        // width, height, resolution divisor
        { 1280, 720, 1.0f },
        { 854, 480, 1.0f },
        { 1920, 1080, 2.0f },
    };
    for (const ScreenCase& s : screens) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " / " << s.resolution);
        // The screen gets the divided size, 960 by 540 for the last row, and the same divisor goes
        // into the preferences before the scene is loaded.
        engine::Screen::SetResolution(
            static_cast<int>(s.width / s.resolution), static_cast<int>(s.height / s.resolution), false);
        Prefs::Resolution = s.resolution;
        ASSERT_TRUE(Load());
        SteeringWheel* wheel = Wheel();
        TurnWheel(90.0f);
        EXPECT_NEAR(wheel->wheelAngle, 90.0f, 1.0f);
        // At sensitivity 0 the lock is at 270 degrees, so a quarter turn is a third of full
        // steering.
        EXPECT_NEAR(truck->steerInput, 90.0f / 270.0f, 0.01f);
        glm::vec3 top = scene->Find(kWheel)->transform().localRotation() * glm::vec3(0, 1, 0);
        EXPECT_NEAR(top.x, 1.0f, 0.01f) << "the picture turns clockwise: its top is at the right";
        // On round past the bottom, then back anticlockwise.
        for (float a : { 135.0f, 180.0f, 225.0f }) {
            // Finger 9 is still down at 90 degrees from TurnWheel. The path crosses the bottom,
            // where an angle measured from the centre jumps from 180 to -180; the wheel has to
            // keep adding up to 225 and not flip to -135.
            float r = glm::radians(a);
            Move(9, Centre(kWheel) + HalfHeight(kWheel) * 0.8f * glm::vec2(std::sin(r), std::cos(r)));
            Frame();
        }
        EXPECT_NEAR(wheel->wheelAngle, 225.0f, 2.0f);
        Up(9, Centre(kWheel));
        Frame();
        EXPECT_FALSE(wheel->wheelBeingHeld);
        // Every screen gets a scene of its own, so this one goes before the next Load(), and the
        // event system is reset after it, in the same order as in TearDown. The wheel pointer is
        // fetched anew each round for that reason.
        engine::SceneManager::UnloadAll();
        engine::EventSystem::Reset();
    }
}

TEST_F(TouchControls, TheWheelsRangeFollowsTheSensitivity)
{
    struct Case {
        float sensitivity;
        float range;
    };
    // Above 0 the range shrinks by 200 degrees per unit: 0.25 gives 270 - 50 = 220. Below 0 it
    // grows faster: -0.5 gives 270 + 150 = 420, not 370.
    const Case cases[] = {
        // sensitivity, degrees either way
        { 0.0f, 270.0f },
        { 0.5f, 170.0f },
        { -0.5f, 420.0f },
        { 0.25f, 220.0f },
    };
    ASSERT_TRUE(Load());
    SteeringWheel* wheel = Wheel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensitivity);
        Prefs::Sensitivity = c.sensitivity;
        // The layout is chosen again after the preference changes, and the wheel's range is
        // checked straight away, with no frame in between.
        controls->ChangeController(Vdx_MobileButtons::kWheel);
        EXPECT_FLOAT_EQ(wheel->maximumSteeringAngle, c.range);
        // Twice the range puts the wheel far beyond its lock, so a short drag of 10 degrees is
        // enough to make the limit act.
        wheel->wheelAngle = c.range * 2.0f;
        TurnWheel(10.0f);
        EXPECT_FLOAT_EQ(wheel->wheelAngle, c.range) << "held at the lock";
        EXPECT_FLOAT_EQ(wheel->GetClampedValue(), 1.0f);
        Up(9, Centre(kWheel));
        Frame();
        wheel->wheelAngle = 0.0f;
    }
}

TEST_F(TouchControls, ADragCloseToTheHubTurnsNothingAndALetGoWheelSpringsBack)
{
    ASSERT_TRUE(Load());
    SteeringWheel* wheel = Wheel();
    // Within 20 canvas units of the middle (the horn sits there, so the press is on the rim).
    glm::vec2 centre = Centre(kWheel);
    Down(9, centre + glm::vec2(0.0f, HalfHeight(kWheel) * 0.8f));
    Frame();
    // Canvas units to pixels: a fresh install renders at 1/1.5 of the screen.
    const float units = static_cast<float>(engine::Screen::height()) / 720.0f;
    // The four points lie 15.6 to 19 units from the middle and run clockwise round it, so they
    // would turn the wheel if they counted. The factor turns canvas units into pixels on a canvas
    // 720 units high: a screen height of 480 gives two thirds of a pixel per unit.
    for (glm::vec2 near : { glm::vec2(12, 10), glm::vec2(15, -8), glm::vec2(-10, -15), glm::vec2(-19, 0) }) {
        Move(9, centre + near * units);
        Frame();
    }
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 0.0f);
    Up(9, centre + glm::vec2(0, 19) * units);
    Frame();

    TurnWheel(180.0f);
    EXPECT_NEAR(wheel->wheelAngle, 180.0f, 1.0f);
    // Lifted at the bottom of the rim, where the 180 degree drag ended, so the lift itself adds no
    // turn.
    Up(9, Centre(kWheel) + glm::vec2(0.0f, -HalfHeight(kWheel) * 0.8f));
    Frames(10);
    // 400 degrees a second is 8 a frame, so ten frames leave about 100 degrees. Thirteen more
    // reach the middle, and the wheel must stop at exactly 0 there without swinging past it.
    EXPECT_NEAR(wheel->wheelAngle, 180.0f - 10 * 400.0f * kStep, 1.0f) << "400 degrees a second back";
    Frames(20);
    EXPECT_EQ(wheel->wheelAngle, 0.0f);
}

TEST_F(TouchControls, TwoFingersDriveAndSteerAtOnce)
{
    ASSERT_TRUE(Load());
    ASSERT_TRUE(testing_support::StartTheDrive(*scene));
    auto* orbit = scene->FindOfType<game::CameraMouseOrbit>();
    ASSERT_NE(orbit, nullptr) << "the orbit view drives";
    // Kept as the camera's angle before any finger is down; both the check that controls leave it
    // alone and the later one that open screen moves it compare with this value.
    const float lookAround = orbit->m_orbitX;
    Down(1, Centre(kGas));
    Frame();
    TurnWheel(60.0f);
    EXPECT_EQ(orbit->m_orbitX, lookAround) << "fingers on the controls do not swing the camera";
    EXPECT_GT(truck->throttleInput, 0.0f);
    EXPECT_NEAR(truck->steerInput, 60.0f / 270.0f, 0.01f);
    EXPECT_TRUE(scene->Find(kGas)->Get<engine::TouchButton>()->pressing);

    // A second finger on the wheel does not take it from the first.
    Down(3, Centre(kWheel) + glm::vec2(-HalfHeight(kWheel) * 0.8f, 0.0f));
    Frame();
    // Finger 3 goes from the left of the rim to its top, a quarter turn clockwise. Had it taken
    // over the wheel, the angle would be near 150 and not 60.
    Move(3, Centre(kWheel) + glm::vec2(0.0f, HalfHeight(kWheel) * 0.8f));
    Frame();
    EXPECT_NEAR(Wheel()->wheelAngle, 60.0f, 1.0f);
    Up(3, Centre(kWheel));

    // Lifting the gas finger leaves the wheel held, and the other way round.
    float throttle = truck->throttleInput;
    // Runs in the same frame as the lift of finger 3 queued above. Finger 9 stays down from
    // TurnWheel to the end of the test, which is why the wheel still counts as held.
    Up(1, Centre(kGas));
    Frames(3);
    EXPECT_LT(truck->throttleInput, throttle);
    EXPECT_TRUE(Wheel()->wheelBeingHeld);
    EXPECT_NEAR(Wheel()->wheelAngle, 60.0f, 1.0f);

    // A finger on the open screen still looks around, the wheel held meanwhile.
    glm::vec2 sky(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.75f);
    // Three quarters of the way up the middle of the screen, y counting upwards, where no control
    // takes the press.
    Down(5, sky);
    Frame();
    Move(5, sky + glm::vec2(60.0f, 0.0f));
    Frame();
    EXPECT_NE(orbit->m_orbitX, lookAround);
}

// ---------------------------------------------------------------------------------------------
// Cruise control, brake lights and the horn flash

TEST_F(TouchControls, CruiseControlHoldsItsThrottleUntilTheGasBrakeOrLowSpeed)
{
    ASSERT_TRUE(Load());
    // The dashboard ends cruise control with its warning colour; without one the controls end
    // it themselves, which is what is looked at here.
    engine::Scene::Destroy(scene->Find("UI/DashBoard")->Get<game::DashboardButtons>());
    Frame();
    controls->SetController();

    struct Case {
        const char* what;
        float speed;
        const char* pressed; ///< a pedal held, or null
        bool stillOn;
    };
    const Case cases[] = {
        // what, km/h, pedal held, cruise still on
        { "cruising", 70.0f, nullptr, true },
        { "below 40 km/h", 39.0f, nullptr, false },
        { "gas touched", 70.0f, kGas, false },
        { "brake touched", 70.0f, kBrake, false },
        { "brake touched with the headlights on", 70.0f, kBrake, false },
        { "retarder", 70.0f, kRetarder, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The headlight state comes from the row's text, so the word "headlights" in a description
        // is part of the test and rewording it changes what is checked.
        truck->lowBeamHeadLightsOn = std::string(c.what).find("headlights") != std::string::npos;
        // Set again for each row because the row before may have ended cruise control.
        truck->isCCOn = true;
        controls->ccInput = 0.6f;
        if (c.pressed) Down(1, Centre(c.pressed));
        // Written right before the frame that is checked, since the truck's own update may replace
        // it.
        truck->speed = c.speed;
        Frame();
        if (c.stillOn) {
            EXPECT_FLOAT_EQ(truck->throttleInput, 0.6f) << "cruise control's throttle";
        }
        EXPECT_EQ(truck->isCCOn, c.stillOn);
        if (c.pressed) Up(1, Centre(c.pressed));
        // Gives the pedal's ramp time to fall back to 0, so that leftover gas or brake cannot end
        // cruise control in the next row.
        Frames(40);
    }
}

TEST_F(TouchControls, TheGasEndsCruiseControlThroughTheDashboardInItsWarningColour)
{
    ASSERT_TRUE(Load());
    auto* icon = scene->Find("UI/Controls/CC/CC") ? scene->Find("UI/Controls/CC/CC")->Get<engine::Image>() : nullptr;
    ASSERT_NE(icon, nullptr);
    truck->isCCOn = true;
    controls->ccInput = 0.5f;
    truck->speed = 70.0f;
    Frame();
    // One frame without a pedal shows that cruise control holds by itself at this speed, so the
    // gas pressed next is what ends it.
    EXPECT_TRUE(truck->isCCOn);
    Down(1, Centre(kGas));
    truck->speed = 70.0f;
    Frame();
    EXPECT_FALSE(truck->isCCOn);
    EXPECT_NEAR(glm::distance(icon->color, glm::vec4(1.0f, 0.0f, 0.0f, 200 / 255.0f)), 0.0f, 1e-3f) << "cancel red";
}

TEST_F(TouchControls, BrakeLightsFollowTheBrakeOnlyWithTheHeadlightsOff)
{
    ASSERT_TRUE(Load());
    GameObject* lamp = truck->gameObject().Find("Chassis/Lights/Brake");
    ASSERT_NE(lamp, nullptr);
    for (bool lowBeam : { false, true }) {
        SCOPED_TRACE(lowBeam ? "low beam on" : "low beam off");
        truck->lowBeamHeadLightsOn = lowBeam;
        // The same lamp serves as tail light, so with the low beam on it must stay lit throughout.
        // Starting it in that state lets both rounds end with one comparison against lowBeam.
        lamp->SetActive(lowBeam); // as the headlight switch leaves them
        Down(1, Centre(kBrake));
        Frame();
        EXPECT_TRUE(lamp->activeSelf());
        // Brings the brake to its stop, so one frame after the lift it is still at about 0.97.
        // Falling by 0.03 a frame it needs 34 frames to reach 0, well within the 60 that follow.
        Frames(60);
        Up(1, Centre(kBrake));
        Frame();
        EXPECT_TRUE(lamp->activeSelf()) << "still lit while the brake falls back";
        Frames(60);
        EXPECT_EQ(lamp->activeSelf(), lowBeam) << "out once the brake is off, unless they are the tail lights";

        Down(1, Centre(kRetarder));
        Frame();
        EXPECT_TRUE(lamp->activeSelf());
        Up(1, Centre(kRetarder));
        Frame();
        // The retarder has no ramp, so the lamp is back to its earlier state one frame after the
        // lift.
        EXPECT_EQ(lamp->activeSelf(), lowBeam);
    }
}

TEST_F(TouchControls, EachHornButtonFlashesTheHornIndicator)
{
    ASSERT_TRUE(Load());
    GameObject* flash = controls->Horan.get();
    ASSERT_NE(flash, nullptr);
    for (int layout : { Vdx_MobileButtons::kWheel, Vdx_MobileButtons::kButtons, Vdx_MobileButtons::kTilt }) {
        SCOPED_TRACE(layout);
        controls->ChangeController(layout);
        // The newly shown layout gets a frame before its horn's position is read.
        Frame();
        ASSERT_NE(controls->hornButton.get(), nullptr);
        glm::vec2 horn = Centre("UI/Controls/" + controls->hornButton->gameObject().Parent()->Name() + "/Horn");
        EXPECT_FALSE(flash->activeSelf());
        Down(1, horn);
        Frame();
        EXPECT_TRUE(flash->activeSelf());
        EXPECT_TRUE(controls->isHornPlaying);
        // Six frames are 0.12 s, just over the flash's tenth of a second. The finger is still on
        // the horn, so the flash ends by its own time and not by the release.
        Frames(6);
        EXPECT_FALSE(flash->activeSelf()) << "a tenth of a second";
        Up(1, horn);
        Frame();
        EXPECT_FALSE(controls->isHornPlaying);
    }
}

// ---------------------------------------------------------------------------------------------
// Sounds, heard through the loopback device with every other source muted

class TouchControlSounds : public TouchControls {
protected:
    void SetUp() override
    {
        // The loopback device is open before any test calls Load(), so the scene's sources start
        // with it in place. TearDown goes the other way round and closes it last.
        TouchControls::SetUp();
        auto opened = engine::AudioDevice::OpenLoopback();
        ASSERT_TRUE(opened) << opened.error();
        device = std::move(*opened);
    }
    void TearDown() override
    {
        TouchControls::TearDown();
        device.reset();
    }

    /// Loudness of what the cab sounds under test make now.
    double Heard()
    {
        for (engine::AudioSource* source : scene->FindAllOfType<engine::AudioSource>(true)) {
            std::string name = source->gameObject().Name();
            // The name alone is not enough: another object in the scene could share it, so the
            // parent has to be "Sounds" too.
            bool underTest = source->gameObject().Parent() && source->gameObject().Parent()->Name() == "Sounds"
                && (name == "Horn" || name == "AirBrake" || name == "BrakeOff" || name == "Retarder");
            source->SetMute(!underTest);
        }
        device->Update();
        // Only the second 4096 samples are measured; the first half gives the mute changes time to
        // settle. Each call also moves the mixer on by 8192 samples, so a one-shot plays further
        // every time its loudness is asked for.
        std::vector<float> out = device->Render(4096 + 4096);
        return audio_test::Rms(out, 0, 4096, 4096);
    }

    /// The mixer plays on as far as it is rendered: let `seconds` of sound go by.
    void Listen(float seconds)
    {
        // Moves only the sound on, not game time, just as Frame() runs the game without rendering
        // audio. The updates on both sides hand over changes before the render and let the sources
        // catch up with what ended during it.
        device->Update();
        (void)device->Render(static_cast<int>(seconds * engine::AudioDevice::kLoopbackRate));
        device->Update();
    }

    audio_test::ListenerDefaults listenerDefaults;
    std::unique_ptr<engine::AudioDevice> device;
};

TEST_F(TouchControlSounds, TheHornSoundsWhileHeld)
{
    ASSERT_TRUE(Load());
    EXPECT_LT(Heard(), 1e-4);
    Down(1, Centre("UI/Controls/SteeeringWheel/Horn"));
    Frame();
    EXPECT_GT(Heard(), 1e-3);
    Up(1, Centre("UI/Controls/SteeeringWheel/Horn"));
    Frame();
    EXPECT_LT(Heard(), 1e-4);
    EXPECT_FALSE(Sound("Horn")->gameObject().activeSelf());
}

TEST_F(TouchControlSounds, BrakingArmsTheAirReleaseForTheNextGasAndThatTheBrakeRelease)
{
    ASSERT_TRUE(Load());
    // Leaves the brake at 0 again: five frames raise it to 0.1, and at 0.03 a frame it is gone
    // after four of the six frames of release.
    auto brakeAndLetGo = [&] {
        Down(1, Centre(kBrake));
        Frames(5);
        Up(1, Centre(kBrake));
        Frames(6); // back to 0 from 0.1 at 1.5 a second
    };
    auto gas = [&](bool down) {
        if (down)
            Down(2, Centre(kGas));
        else
            Up(2, Centre(kGas));
        Frame();
    };
    std::vector<std::string> clips;
    brakeAndLetGo();
    EXPECT_FALSE(Sound("BrakeOff")->isPlaying()) << "not armed before the air release was heard";
    // The two sounds arm each other in turn: braking arms the air release, the next gas plays it
    // and arms the brake release, and the brake's return to 0 plays that. Eight rounds, because
    // each air release is one of two clips and both must have been heard by the end.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        gas(true);
        EXPECT_TRUE(Sound("AirBrake")->isPlaying());
        EXPECT_GT(Heard(), 1e-3);
        clips.push_back(Sound("AirBrake")->clip().name());
        gas(false);
        EXPECT_FALSE(Sound("AirBrake")->gameObject().activeSelf()) << "cut off with the gas";
        EXPECT_LT(Heard(), 1e-4);
        gas(true);
        EXPECT_FALSE(Sound("AirBrake")->isPlaying()) << "once per braking";
        gas(false);

        brakeAndLetGo();
        EXPECT_TRUE(Sound("BrakeOff")->isPlaying()) << "the brake back at 0 after the air release";
        EXPECT_GT(Heard(), 1e-3);
        // Four seconds of sound let the clip run out; one that looped would still be heard
        // afterwards.
        Listen(4.0f);
        Frames(2);
        EXPECT_LT(Heard(), 1e-4) << "a one-shot";
    }
    brakeAndLetGo();
    EXPECT_FALSE(Sound("BrakeOff")->isPlaying()) << "once: no gas since";
    for (const std::string& clip : clips)
        EXPECT_TRUE(clip == "AirBrakeRelease1" || clip == "AirBrakeRelease2") << clip;
    EXPECT_NE(std::find(clips.begin(), clips.end(), "AirBrakeRelease1"), clips.end());
    EXPECT_NE(std::find(clips.begin(), clips.end(), "AirBrakeRelease2"), clips.end());
}

TEST_F(TouchControlSounds, TheRetarderIsLouderAndHigherWithSpeedAndQuietInTheCab)
{
    ASSERT_TRUE(Load());
    struct Case {
        float speed;
        bool cab;
        float volume, pitch;
    };
    // The rows for 100 and 150 km/h agree, so volume and pitch have both reached their limits by
    // 100. In the cab the volume drops to 0.03 while the pitch still follows the speed.
    const Case cases[] = {
        // km/h, cab view, volume, pitch
        { 50.0f, false, 0.55f, 0.6f },
        { 100.0f, false, 0.8f, 1.2f },
        { 150.0f, false, 0.8f, 1.2f },
        { 50.0f, true, 0.03f, 0.6f },
    };
    engine::AudioSource* sound = Sound("Retarder");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << (c.cab ? " cab" : ""));
        Down(1, Centre(kRetarder));
        truck->speed = c.speed;
        truck->isInterior = c.cab;
        Frame();
        // Speed and view are written again because the first frame may have changed them, and the
        // values checked below come from the second.
        truck->speed = c.speed;
        truck->isInterior = c.cab;
        Frame();
        EXPECT_NEAR(sound->volume(), c.volume, 1e-4f);
        EXPECT_NEAR(sound->pitch(), c.pitch, 1e-4f);
        EXPECT_TRUE(sound->isPlaying());
        // The limit is lower than for the horn because the cab row plays at a volume of only 0.03.
        EXPECT_GT(Heard(), 1e-4);
        Up(1, Centre(kRetarder));
        Frame();
        EXPECT_FALSE(sound->isPlaying());
        EXPECT_LT(Heard(), 1e-4);
    }
}

} // namespace
