#include <optional>

#include <gtest/gtest.h>

#include "platform/vehicle/AutoShift.h"
#include "platform/vehicle/Gearbox.h"

namespace {

using engine::AutoShift;
using engine::Gearbox;

constexpr float kIdle = 600.0f;

TEST(AutoShift, ThresholdsMoveWithTheThrottle)
{
    const AutoShift shift;
    struct Case {
        float throttle;
        float up;
        float down;
    };
    const Case cases[] = {
        // throttle  up rpm    down rpm
        { 0.0f, 1300.0f, 850.0f },
        { 0.5f, 1575.0f, 1000.0f },
        { 1.0f, 1850.0f, 1150.0f },
        { 2.0f, 1850.0f, 1150.0f },
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(shift.UpRpm(c.throttle), c.up) << c.throttle;
        EXPECT_FLOAT_EQ(shift.DownRpm(c.throttle), c.down) << c.throttle;
    }
}

TEST(AutoShift, ShiftingPoints)
{
    struct Case {
        const char* what;
        int gear; // -1 reverse
        float engineRpm; // in the current gear
        float throttle;
        float timeInGear;
        std::optional<int> expected;
    };
    const Case cases[] = {
        // what                              gear  rpm      throttle time  expected
        { "full throttle at the up point", 3, 1850.0f, 1.0f, 2.0f, 4 },
        { "full throttle below it", 3, 1840.0f, 1.0f, 2.0f, std::nullopt },
        { "light throttle changes up early", 3, 1300.0f, 0.0f, 2.0f, 4 },
        { "too soon after a change", 3, 1900.0f, 1.0f, 0.5f, std::nullopt },
        { "top gear stays", 11, 2000.0f, 1.0f, 2.0f, std::nullopt },
        { "lugging at full throttle", 6, 1150.0f, 1.0f, 2.0f, 5 },
        { "between the points", 6, 1400.0f, 1.0f, 2.0f, std::nullopt },
        { "coasting down", 6, 850.0f, 0.0f, 2.0f, 5 },
        { "first gear never changes down", 0, 700.0f, 0.0f, 2.0f, std::nullopt },
        { "reverse is the driver's", -1, 1900.0f, 1.0f, 2.0f, std::nullopt },
        { "below idle drops to the gear that suits", 9, 300.0f, 0.0f, 0.1f, 5 },
        { "standing drops to first", 9, 0.0f, 0.0f, 0.1f, 0 },
        { "rolling back drops to first", 4, -200.0f, 0.5f, 2.0f, 0 },
    };
    for (const Case& c : cases) {
        Gearbox gearbox;
        gearbox.Select(c.gear);
        AutoShift shift;
        shift.Advance(c.timeInGear);
        float outputRpm = c.engineRpm / gearbox.RatioOf(c.gear);
        EXPECT_EQ(shift.Decide(gearbox, outputRpm, c.throttle, kIdle), c.expected) << c.what;
    }
}

TEST(AutoShift, NoChangeIsUndoneAtTheSameSpeedAndThrottle)
{
    // Hysteresis: right after any change the road speed is the same, and the new gear must not
    // ask to go back, whatever the throttle.
    const Gearbox gearbox;
    for (int gear = 0; gear < gearbox.TotalGears(); ++gear) {
        for (float throttle = 0.0f; throttle <= 1.0f; throttle += 0.05f) {
            for (float rpm = 400.0f; rpm <= 2100.0f; rpm += 5.0f) {
                Gearbox before;
                before.Select(gear);
                AutoShift shift;
                shift.Advance(10.0f);
                float output = rpm / before.RatioOf(gear);
                std::optional<int> next = shift.Decide(before, output, throttle, kIdle);
                if (!next) continue;
                Gearbox after;
                after.Select(*next);
                AutoShift fresh;
                fresh.Advance(10.0f);
                std::optional<int> back = fresh.Decide(after, output, throttle, kIdle);
                EXPECT_TRUE(!back || *back == *next || (*back - *next) * (*next - gear) > 0)
                    << "gear " << gear << " -> " << *next << " -> " << *back << " at " << rpm << " rpm, throttle "
                    << throttle;
            }
        }
    }
}

TEST(AutoShift, HoldsTheGearWhileADrivenWheelIsOffTheGroundAndForAMomentAfter)
{
    // A wheel in the air spins up freely (a truck on its side at full throttle) or stops dead
    // under the brake: either way its speed says nothing about the truck's.
    struct Case {
        const char* what;
        float engineRpm; // in gear 3, from the driven wheels' speed
        float offGround; // s a driven wheel was off the ground
        float backOnGround; // s since all of them stood on it again
        std::optional<int> expected;
    };
    const Case cases[] = {
        // what                                   rpm      off   back  expected
        { "spinning in the air", 2100.0f, 1.0f, 0.0f, std::nullopt },
        { "stopped in the air", 0.0f, 1.0f, 0.0f, std::nullopt },
        { "just landed, still spinning", 2100.0f, 1.0f, 0.2f, std::nullopt },
        { "settled on the road", 2100.0f, 1.0f, 0.6f, 4 },
        { "settled and slow", 0.0f, 1.0f, 0.6f, 0 },
        { "never left the road", 2100.0f, 0.0f, 2.0f, 4 },
    };
    constexpr float kStep = 0.01f;
    for (const Case& c : cases) {
        Gearbox gearbox;
        gearbox.Select(3);
        AutoShift shift;
        shift.Advance(10.0f);
        for (float t = 0.0f; t < c.offGround; t += kStep)
            shift.NoteGround(false, kStep);
        for (float t = 0.0f; t < c.backOnGround; t += kStep)
            shift.NoteGround(true, kStep);
        EXPECT_EQ(shift.Holding(), !c.expected) << c.what;
        EXPECT_EQ(shift.Decide(gearbox, c.engineRpm / gearbox.RatioOf(3), 1.0f, kIdle), c.expected) << c.what;
    }
}

TEST(AutoShift, CheckRefusesOverlappingThresholds)
{
    engine::AutoShiftSettings settings;
    EXPECT_TRUE(settings.Check());
    settings.upRpmLight = 900.0f;
    EXPECT_FALSE(settings.Check());
    settings = {};
    settings.landingSettle = -1.0f;
    EXPECT_FALSE(settings.Check());
}

} // namespace
