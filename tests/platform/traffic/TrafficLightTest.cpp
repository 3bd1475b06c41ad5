/*
 * Checks a traffic light's timing, its lamps, its hold on the junction and its stop lines. Most
 * tests use a two-phase light with a 28 s cycle: group 0 has 0 to 15 s and group 1 has 15 to 28 s,
 * each share ending in amber and all red. StateAt is asked for given seconds, while State follows
 * the light's own clock, which the tests advance with Seconds. Vehicles reserve the junction for a
 * group and release it again.
 */
#include "platform/traffic/TrafficLight.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/traffic/TrafficFixture.h"

using engine::TrafficLight;
using engine::TrafficSignal;

namespace {

class TrafficLightTest : public traffic_test::TrafficFixture {
protected:
    /// Group 0 green 10 s, amber 3 s, all red 2 s; then group 1 green 8 s, amber 3 s, all red 2 s.
    TrafficLight* TwoPhaseLight(float offset = 0.0f)
    {
        // Each phase reads group, green, amber, all red. The sums are 10 + 3 + 2 = 15 and 8 + 3 +
        // 2 = 13, hence the 28 s cycle.
        TrafficLight* light = Light("Junction", { { 0, 10, 3, 2 }, { 1, 8, 3, 2 } }, {});
        light->offset = offset;
        return light;
    }
    /// A signal head with its three lamps.
    engine::GameObject* Head(const std::string& name)
    {
        engine::GameObject* head = scene->CreateObject(name);
        // The lamps are children with fixed names, and the lamp test looks them up by the same
        // names.
        for (const char* lamp : { "Red", "Amber", "Green" })
            scene->CreateObject(lamp, head);
        return head;
    }
};

struct PhaseCase {
    float seconds;
    TrafficSignal first; // group 0
    TrafficSignal second; // group 1
};

TEST_F(TrafficLightTest, RunsThroughItsPhases)
{
    TrafficLight* light = TwoPhaseLight();
    EXPECT_FLOAT_EQ(light->CycleLength(), 28.0f);
    const PhaseCase cases[] = {
        // seconds, group 0, group 1
        { 0.0f, TrafficSignal::Green, TrafficSignal::Red },
        { 9.9f, TrafficSignal::Green, TrafficSignal::Red },
        { 10.0f, TrafficSignal::Amber, TrafficSignal::Red },
        { 12.9f, TrafficSignal::Amber, TrafficSignal::Red },
        { 13.0f, TrafficSignal::Red, TrafficSignal::Red }, // all red: the junction empties
        { 15.0f, TrafficSignal::Red, TrafficSignal::Green },
        { 22.9f, TrafficSignal::Red, TrafficSignal::Green },
        { 23.0f, TrafficSignal::Red, TrafficSignal::Amber },
        { 26.5f, TrafficSignal::Red, TrafficSignal::Red },
        { 28.0f, TrafficSignal::Green, TrafficSignal::Red }, // round again
        { 28.0f * 40 + 16.0f, TrafficSignal::Red, TrafficSignal::Green },
    };
    // A state begins exactly on its boundary: 9.9 s is still green and 10.0 s is amber. The last
    // case is 40 whole cycles plus 16 s, which falls in group 1's green from 15 to 23 s.
    for (const PhaseCase& c : cases) {
        EXPECT_EQ(light->StateAt(0, c.seconds), c.first) << c.seconds << " s";
        EXPECT_EQ(light->StateAt(1, c.seconds), c.second) << c.seconds << " s";
        EXPECT_EQ(light->StateAt(7, c.seconds), TrafficSignal::Red) << "a group no phase names";
    }
}

TEST_F(TrafficLightTest, KeepsGameTimeAndAnOffset)
{
    // An offset of 15 s starts the cycle where group 1 turns green. After 9 s the light stands at
    // 24 s, inside group 1's amber from 23 to 26 s, while clock reads 9 because it leaves the
    // offset out.
    TrafficLight* light = TwoPhaseLight(15.0f);
    EXPECT_EQ(light->State(0), TrafficSignal::Red);
    EXPECT_EQ(light->State(1), TrafficSignal::Green);
    Seconds(9.0f);
    EXPECT_NEAR(light->clock, 9.0f, 1e-3f);
    EXPECT_EQ(light->State(1), TrafficSignal::Amber);

    engine::Time::SetScale(0.0f);
    Seconds(30.0f);
    // The scale is set through a static call, so it goes back to 1 before anything else runs.
    engine::Time::SetScale(1.0f);
    EXPECT_NEAR(light->clock, 9.0f, 1e-3f) << "a paused game stops the lights";
}

TEST_F(TrafficLightTest, WithoutPhasesStaysRedAndSaysSo)
{
    // Capturing starts before the light exists, so a line logged during its creation counts too.
    engine::LogCapture capture;
    TrafficLight* light = Light("Broken", {}, {});
    EXPECT_EQ(light->State(0), TrafficSignal::Red);
    EXPECT_EQ(capture.Count("traffic: Broken"), 1u);
}

TEST_F(TrafficLightTest, LightsTheLampOfTheState)
{
    engine::GameObject* main = Head("MainHead");
    engine::GameObject* side = Head("SideHead");
    engine::GameObject* object = scene->CreateObject("Junction");
    // Kept inactive until phases and heads are filled in, so the light starts with both.
    object->SetActive(false);
    auto* light = object->Add<TrafficLight>();
    light->phases = { { 0, 10, 3, 2 }, { 1, 8, 3, 2 } };
    light->heads = { { 0, main }, { 1, side } };
    object->SetActive(true);

    auto lit = [](engine::GameObject* head) {
        // Joins the names of all lamps that are on, so comparing with one name also proves the
        // other two are off.
        std::string on;
        for (const char* lamp : { "Red", "Amber", "Green" })
            if (head->Find(lamp)->activeSelf()) on += lamp;
        return on;
    };
    EXPECT_EQ(lit(main), "Green");
    EXPECT_EQ(lit(side), "Red");
    Seconds(11.0f);
    EXPECT_EQ(lit(main), "Amber");
    // 11 + 5 = 16 s is past group 0's all red and 1 s into group 1's green.
    Seconds(5.0f);
    EXPECT_EQ(lit(main), "Red");
    EXPECT_EQ(lit(side), "Green");
}

TEST_F(TrafficLightTest, OneGroupAtATimeHoldsTheJunction)
{
    TrafficLight* light = TwoPhaseLight();
    engine::TrafficCar* first = Vehicle("First");
    engine::TrafficCar* second = Vehicle("Second");
    EXPECT_TRUE(light->MayEnter(0));
    EXPECT_TRUE(light->MayEnter(1));

    light->Reserve(*first, 0);
    EXPECT_TRUE(light->Holds(*first));
    EXPECT_TRUE(light->MayEnter(0)) << "the same stream may follow";
    EXPECT_FALSE(light->MayEnter(1));
    light->Reserve(*second, 0);
    EXPECT_EQ(light->HolderCount(), 2u);

    light->Release(*first);
    // The second vehicle still holds the junction for group 0, so one release is not enough.
    EXPECT_FALSE(light->MayEnter(1));
    // A vehicle that is gone holds nothing.
    engine::Scene::Destroy(&second->gameObject());
    // Carries out the pending destruction now, so the light is asked after the vehicle is gone.
    scene->FlushDestroys();
    EXPECT_TRUE(light->MayEnter(1));
    EXPECT_EQ(light->HolderCount(), 0u);
}

TEST_F(TrafficLightTest, ItsStopLinesLieOnTheirLanesWhileItIsOn)
{
    engine::TrafficLane* lane = Lane("Lane", StraightRoad("Road", 200.0f));
    // The stops are given farthest first, and the second lies 1.25 m beside the lane. The lane
    // sorts them by distance along its path, while index still names the place in the light's own
    // list, so the nearest stop has index 1.
    TrafficLight* light = Light(
        "Junction", { { 0, 10, 3, 2 } }, { { lane, { 1.75f, 0, 150 }, 0, 12 }, { lane, { 3.0f, 0, 40 }, 0, 12 } });
    ASSERT_EQ(lane->Stops().size(), 2u);
    EXPECT_NEAR(lane->Stops()[0].distance, 40.0f, 0.01f) << "nearest the start first";
    EXPECT_EQ(lane->Stops()[0].index, 1);
    EXPECT_NEAR(lane->Stops()[1].distance, 150.0f, 0.01f);

    light->gameObject().SetActive(false);
    EXPECT_TRUE(lane->Stops().empty());
}

} // namespace
