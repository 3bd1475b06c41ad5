/*
 * Checks how the map page turns mouse, wheel and finger input into a camera position and a field
 * of view, both held within limits. Build makes a small scene in which OrbitMap moves the NavCam
 * object and sets the field of view of the camera below it. Step injects input and runs one frame,
 * while Press and OnScroll stand for the events the interface sends when the pointer is over the
 * map. The gesture tests need both, since input alone must not move the map.
 */
#include "world/OrbitMap.h"

#include <functional>

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/PointerEvent.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/BuildDocument.h"
#include "support/SceneTestBase.h"

namespace game {
namespace {

using engine::Input;
using engine::TouchPhase;

class OrbitMapTest : public testing_support::SceneTestBase {
protected:
    OrbitMap* map = nullptr;
    engine::Camera* camera = nullptr;
    engine::Transform* navCam = nullptr;

    void SetUp() override { Input::Reset(); }
    // Input and vehicle settings are global; without the resets a held button or the touch
    // controls would carry over into the next test.
    void TearDown() override
    {
        Input::Reset();
        engine::VehicleSettings::Reset();
    }

    void Build(engine::ControllerType controls = engine::ControllerType::Keyboard)
    {
        // Set before the scene is built, so the component finds the chosen controls from its
        // start.
        engine::VehicleSettings::Get().controllerType = controls;
        auto roots = testing_support::BuildDocument(*scene, R"({"name": "Map", "children": [
            {"name": "NavCam", "position": [0, 0, -500], "children": [
                {"name": "MenuNavCam", "components": [{"type": "Camera", "enabled": false}]}]},
            {"name": "Panel", "components": [{"type": "OrbitMap", "NavCam": "/Map/NavCam"}]}]})");
        map = roots.front()->Find("Panel")->Get<OrbitMap>();
        navCam = &roots.front()->Find("NavCam")->transform();
        camera = roots.front()->Find("NavCam/MenuNavCam")->Get<engine::Camera>();
        ASSERT_NE(map, nullptr);
    }
    /// One frame whose input is what `input` injects.
    void Step(const std::function<void()>& input = {})
    {
        // The input frame begins before the injection, so that what is injected belongs to the
        // frame RunFrame then updates.
        Input::BeginFrame(1.0f / 60.0f);
        if (input) input();
        RunFrame();
    }
    // Calls the handlers directly, which keeps "pressed on the map" apart from the button or
    // finger state in Input; the tests set one without the other.
    void Press(bool down)
    {
        engine::PointerEvent event;
        if (down)
            map->OnPointerDown(event);
        else
            map->OnPointerUp(event);
    }
};

TEST_F(OrbitMapTest, OpensAtTheWidestViewWithTheCameraWhereTheLimitsAllow)
{
    Build();
    EXPECT_FLOAT_EQ(map->distance, 60.0f) << "70 asked for, 60 the widest";
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
    EXPECT_FLOAT_EQ(map->m_orbitX, 700.0f) << "the opening point lies west of the widest view's limits";
    EXPECT_FLOAT_EQ(map->m_orbitY, -1245.0f);
    EXPECT_EQ(navCam->localPosition(), glm::vec3(700.0f, -1245.0f, -500.0f)) << "height stays";
}

// The limits shift evenly with the field of view: for each 10 degrees narrower, the low x falls by
// 350, the low y by 100 and the high y rises by 400, while the high x stays at 1200. From 60 to 50
// degrees the low x thus goes from 700 to 350. The last two rows ask for 75 and 10 degrees, which
// become 60 and 40 and use the limits of those views.
TEST_F(OrbitMapTest, ZoomingInWidensWhereTheCameraMayGo)
{
    Build();
    const struct {
        float distance; // asked-for field of view
        float fov; // what the camera gets
        float minX, maxX, minY, maxY;
    } cases[] = {
        { 60.0f, 60.0f, 700.0f, 1200.0f, -1500.0f, -1245.0f },
        { 50.0f, 50.0f, 350.0f, 1200.0f, -1600.0f, -845.0f },
        { 40.0f, 40.0f, 0.0f, 1200.0f, -1700.0f, -445.0f },
        { 75.0f, 60.0f, 700.0f, 1200.0f, -1500.0f, -1245.0f },
        { 10.0f, 40.0f, 0.0f, 1200.0f, -1700.0f, -445.0f },
    };
    for (const auto& c : cases) {
        // Far beyond any limit on both sides, so the four combinations land on the four corners of
        // the allowed area.
        for (float x : { -1e5f, 1e5f })
            for (float y : { -1e5f, 1e5f }) {
                map->LookAt(x, y, c.distance);
                EXPECT_FLOAT_EQ(map->distance, c.fov);
                EXPECT_FLOAT_EQ(camera->fieldOfView, c.fov);
                EXPECT_FLOAT_EQ(map->m_orbitX, x < 0 ? c.minX : c.maxX) << c.distance;
                EXPECT_FLOAT_EQ(map->m_orbitY, y < 0 ? c.minY : c.maxY) << c.distance;
                EXPECT_FLOAT_EQ(navCam->localPosition().x, map->m_orbitX);
            }
    }
    // Limits set the wrong way round stay defined: the low one wins.
    map->MinX = 2000.0f;
    // At 60 degrees the low limit is now 2000 and the high one still 1200; 1500 lies between them,
    // so the result shows which limit is applied last.
    map->LookAt(1500.0f, -1300.0f, 60.0f);
    EXPECT_FLOAT_EQ(map->m_orbitX, 2000.0f);
}

TEST_F(OrbitMapTest, TheMouseDragsOnlyWhileItWentDownOnTheMapAndTheWheelZoomsOnlyOverIt)
{
    Build();
    // Well inside the limits for 50 degrees, x 350 to 1200 and y -1600 to -845, so the drags below
    // are not cut short.
    map->LookAt(1000.0f, -1300.0f, 50.0f);
    auto drag = [&](glm::vec2 by) { Step([&] { Input::InjectMouseMove(Input::mousePosition() + by); }); };
    Step([] {
        Input::InjectMouseMove({ 400.0f, 300.0f });
        Input::InjectMouseButton(0, true);
    });
    drag({ 10.0f, 0.0f });
    EXPECT_FLOAT_EQ(map->m_orbitX, 1000.0f) << "held, but not pressed on the map";

    Press(true);
    // The first frame after the press only sets the point that later moves are measured from;
    // otherwise these 300 pixels would shift the map by 600.
    drag({ 300.0f, 0.0f });
    EXPECT_FLOAT_EQ(map->m_orbitX, 1000.0f) << "the way to the map before the press moves nothing";
    drag({ 10.0f, 5.0f });
    // 10 pixels × 0.1 × speed 20, against the drag: the map follows the mouse.
    EXPECT_FLOAT_EQ(map->m_orbitX, 980.0f);
    // 5 pixels × 0.1 × speed 20 = 10, from -1300 to -1310.
    EXPECT_FLOAT_EQ(map->m_orbitY, -1310.0f);

    // The injected mouse button is still down here; the release on the map alone ends the drag.
    Press(false);
    drag({ 10.0f, 0.0f });
    EXPECT_FLOAT_EQ(map->m_orbitX, 980.0f) << "let go of";

    Step([] { Input::InjectScroll({ 0.0f, 1.0f }); });
    EXPECT_FLOAT_EQ(map->distance, 50.0f) << "the wheel away from the map scrolls the list, not the map";
    engine::PointerEvent wheel;
    wheel.scrollDelta = { 0.0f, 0.2f };
    map->OnScroll(wheel);
    Step();
    EXPECT_FLOAT_EQ(map->distance, 40.0f) << "0.2 notches × 10 × 0.1 × 50 degrees, to the narrowest";
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40.0f);
}

TEST_F(OrbitMapTest, OneFingerPansTwoPinchAndOnlyWhilePressedOnTheMap)
{
    Build(engine::ControllerType::Touch);
    map->LookAt(1000.0f, -1300.0f, 50.0f);
    glm::vec2 a(300.0f, 300.0f), b(500.0f, 300.0f);
    Step([&] { Input::InjectTouch(1, TouchPhase::Began, a); });
    a += glm::vec2(20.0f, 0.0f);
    Step([&] { Input::InjectTouch(1, TouchPhase::Moved, a); });
    EXPECT_FLOAT_EQ(map->m_orbitX, 1000.0f) << "not pressed on the map";

    Press(true);
    // The finger stays where it is: this frame gives the pan its starting point, as the first drag
    // after a press does with the mouse.
    Step([&] { Input::InjectTouch(1, TouchPhase::Moved, a); });
    a += glm::vec2(20.0f, 10.0f);
    Step([&] { Input::InjectTouch(1, TouchPhase::Moved, a); });
    EXPECT_FLOAT_EQ(map->m_orbitX, 960.0f) << "20 pixels × speed 20 × 0.1";
    // 10 pixels × speed 20 × 0.1 = 20, from -1300 to -1320.
    EXPECT_FLOAT_EQ(map->m_orbitY, -1320.0f);

    Step([&] { Input::InjectTouch(2, TouchPhase::Began, b); });
    // Closing the fingers by 30 pixels widens the view 18 degrees: 50 + 18 stops at 60.
    a += glm::vec2(15.0f, 0.0f);
    b -= glm::vec2(15.0f, 0.0f);
    Step([&] {
        Input::InjectTouch(1, TouchPhase::Moved, a);
        Input::InjectTouch(2, TouchPhase::Moved, b);
    });
    EXPECT_FLOAT_EQ(map->distance, 60.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
    // Spreading them 20 pixels closes in 12 degrees.
    a -= glm::vec2(10.0f, 0.0f);
    b += glm::vec2(10.0f, 0.0f);
    Step([&] {
        Input::InjectTouch(1, TouchPhase::Moved, a);
        Input::InjectTouch(2, TouchPhase::Moved, b);
    });
    // Counted from the 60 it stopped at, not from 68. The tolerance is there because the fingers
    // are 10 pixels apart in height: the gap grows from about 130.4 to 150.3, slightly less than
    // 20 pixels, which leaves about 48.03 degrees.
    EXPECT_NEAR(map->distance, 48.0f, 0.05f);
    // Of two fingers, the one that moves pans.
    const float x = map->m_orbitX;
    // The gap closes by 10 pixels, yet the view keeps its width, because only one finger moved.
    // The move counts as a pan of 10 × 20 × 0.1 = 20.
    Step([&] { Input::InjectTouch(2, TouchPhase::Moved, b + glm::vec2(-10.0f, 0.0f)); });
    EXPECT_FLOAT_EQ(map->m_orbitX, x + 20.0f);
    EXPECT_NEAR(map->distance, 48.0f, 0.05f);

    // The press from earlier in the test was never released, so only switching the object off and
    // on can have cleared `clicked`.
    map->gameObject().SetActive(false);
    map->gameObject().SetActive(true);
    EXPECT_FALSE(map->clicked) << "a page hidden mid-gesture never hears the finger lift";
}

} // namespace
} // namespace game
