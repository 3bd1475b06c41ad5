/*
 * Steps the light switch through its positions, then checks which lamp objects end up active for
 * given flags. The switch test works on two plain bools; the object test builds a small truck
 * hierarchy in a scene and applies each combination to it.
 */
#include "platform/vehicle/TruckLights.h"

#include <gtest/gtest.h>

#include "platform/scene/Scene.h"

namespace {

using engine::TruckLights;

TEST(TruckLights, SwitchGoesOffLowHighOff)
{
    bool low = false;
    bool high = false;
    // The flags carry over from one pass to the next, so these rows are a sequence and their order
    // matters. The fourth repeats the first to show that the cycle closes.
    const std::pair<bool, bool> expected[] = { { true, false }, { true, true }, { false, false }, { true, false } };
    for (auto [wantLow, wantHigh] : expected) {
        TruckLights::Cycle(low, high);
        EXPECT_EQ(low, wantLow);
        EXPECT_EQ(high, wantHigh);
    }
}

TEST(TruckLights, ObjectsFollowTheFlags)
{
    engine::Scene scene("Test");
    engine::GameObject* truck = scene.CreateObject("Truck");
    // Lights sits two levels below the truck, while Apply is given only the root.
    engine::GameObject* lights = scene.CreateObject("Lights", scene.CreateObject("Chassis", truck));
    engine::GameObject* head = scene.CreateObject("HeadLight", lights);
    engine::GameObject* brake = scene.CreateObject("Brake", lights);
    struct Case {
        bool low, high, braking, reversing;
        bool head, brake;
    };
    const Case cases[] = {
        // low   high   braking reversing -> head   brake
        { false, false, false, false, false, false },
        { false, false, true, false, false, true },
        { true, false, false, false, true, true }, // tail lights with the headlights
        { true, true, false, true, true, true },
    };
    for (const Case& c : cases) {
        TruckLights::Apply(*truck, c.low, c.high, c.braking, c.reversing);
        EXPECT_EQ(head->activeSelf(), c.head);
        EXPECT_EQ(brake->activeSelf(), c.brake);
    }
    // No "Reverse" object: skipped.
}

} // namespace
