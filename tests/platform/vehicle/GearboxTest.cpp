/*
 * Checks gear selection, the neutral phase of a change and the validation of gearbox settings.
 * Gears count from 0, and reverse is asked for as -1 but reported as gear 0 with direction -1, so
 * callers need both values to tell it from first. Select engages a gear at once, while BeginChange
 * and FinishChange bracket a period without drive.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/vehicle/Gearbox.h"

namespace {

using engine::Gearbox;

TEST(Gearbox, TwelveForwardGearsAndReverse)
{
    const Gearbox gearbox;
    EXPECT_EQ(gearbox.TotalGears(), 12);
    EXPECT_EQ(gearbox.CurrentGear(), 0);
    EXPECT_EQ(gearbox.Direction(), 1);
}

TEST(Gearbox, SelectingGears)
{
    struct Case {
        int asked;
        int gear;
        int direction;
        float ratio;
    };
    // Only -1 means reverse. Other values are clamped to the forward gears, so 12 gives the top
    // gear 11 and -3 gives first, not reverse.
    const Case cases[] = {
        // asked  gear  direction  ratio
        { -1, 0, -1, -14.94f },
        { 0, 0, 1, 14.94f },
        { 1, 1, 1, 11.73f },
        { 11, 11, 1, 1.0f },
        { 12, 11, 1, 1.0f },
        { -3, 0, 1, 14.94f },
    };
    for (const Case& c : cases) {
        Gearbox gearbox;
        gearbox.Select(c.asked);
        EXPECT_EQ(gearbox.CurrentGear(), c.gear) << "asked " << c.asked;
        EXPECT_EQ(gearbox.Direction(), c.direction) << "asked " << c.asked;
        EXPECT_FLOAT_EQ(gearbox.Ratio(), c.ratio) << "asked " << c.asked;
    }
}

TEST(Gearbox, NoGearIsInWhileOneChanges)
{
    Gearbox gearbox;
    gearbox.Select(4);
    gearbox.BeginChange(-1);
    EXPECT_TRUE(gearbox.Changing());
    // A zero ratio means no gear is in, so anything dividing by the ratio must check for a change
    // first.
    EXPECT_EQ(gearbox.Ratio(), 0.0f);
    EXPECT_EQ(gearbox.CurrentGear(), 4) << "the old gear shows until the new one is in";
    EXPECT_EQ(gearbox.PendingGear(), Gearbox::kReverse);
    gearbox.FinishChange();
    EXPECT_FALSE(gearbox.Changing());
    EXPECT_TRUE(gearbox.InReverse());
    EXPECT_EQ(gearbox.CurrentGear(), 0);
}

TEST(Gearbox, CheckNamesTheBadValue)
{
    struct Case {
        const char* what;
        void (*spoil)(engine::GearboxSettings&);
        const char* message;
    };
    // Forward ratios must fall from gear to gear, so 20 in fourth is refused. The zero ratio sits
    // in the last of twelve gears, hence index 11 in its message.
    const Case cases[] = {
        // what                spoil                                                          names
        { "no gears", [](engine::GearboxSettings& s) { s.forwardRatios.clear(); }, "forwardRatios" },
        { "rising ratios", [](engine::GearboxSettings& s) { s.forwardRatios[3] = 20.0f; }, "forwardRatios" },
        { "zero ratio", [](engine::GearboxSettings& s) { s.forwardRatios.back() = 0.0f; }, "forwardRatios[11]" },
        { "no reverse", [](engine::GearboxSettings& s) { s.reverseRatio = 0.0f; }, "reverseRatio" },
        { "negative delay", [](engine::GearboxSettings& s) { s.shiftDelay = -1.0f; }, "shiftDelay" },
        { "efficiency above 1", [](engine::GearboxSettings& s) { s.efficiency = 1.5f; }, "efficiency" },
    };
    EXPECT_TRUE(engine::GearboxSettings {}.Check());
    for (const Case& c : cases) {
        engine::GearboxSettings settings;
        c.spoil(settings);
        auto checked = settings.Check();
        ASSERT_FALSE(checked) << c.what;
        EXPECT_NE(checked.error().find(c.message), std::string::npos) << c.what << ": " << checked.error();
    }
}

} // namespace
