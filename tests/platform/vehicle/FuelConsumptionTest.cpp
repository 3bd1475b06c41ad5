/*
 * Checks the fuel figures against worked values and against parameters that would break the
 * division. Instant turns speed, rpm and throttle into a burn figure, and Current takes that
 * result and relates it to the speed, so the table test chains them in that order.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/vehicle/FuelConsumption.h"

namespace {

using engine::FuelConsumption;

TEST(FuelConsumption, InstantAndCurrentFigures)
{
    const FuelConsumption::Parameters standard;
    const FuelConsumption::Parameters custom { 100.0f, 2.0f, 3600.0f };
    struct Case {
        const char* what;
        FuelConsumption::Parameters parameters;
        float kmh;
        float rpm;
        float throttle;
        double instant;
        double current;
    };
    // The first two rows differ by (50 / 85)², about 0.346, because slower speeds count as 50
    // km/h. Current is instant divided by the actual km/h, as in 7.46845e-5 / 85, and is zero up
    // to 1 km/h.
    const Case cases[] = {
        // what                     parameters km/h    rpm      throttle instant        current
        { "at the reference speed", standard, 85.0f, 1200.0f, 0.5f, 7.46845e-5, 8.78641e-7 },
        { "slow burns as at 50", standard, 30.0f, 1200.0f, 0.5f, 2.58424e-5, 8.61413e-7 },
        { "standing burns nothing", standard, 0.5f, 1200.0f, 0.5f, 2.58424e-5, 0.0 },
        { "at 1 km/h still nothing", standard, 1.0f, 1200.0f, 0.5f, 2.58424e-5, 0.0 },
        { "no throttle", standard, 85.0f, 1200.0f, 0.0f, 0.0, 0.0 },
        { "other truck", custom, 120.0f, 1500.0f, 1.0f, 6.32578e-4, 5.27148e-6 },
    };
    for (const Case& c : cases) {
        float instant = FuelConsumption::Instant(c.parameters, c.kmh, c.rpm, c.throttle);
        // The small absolute term keeps a tolerance where the expected figure is zero.
        EXPECT_NEAR(instant, c.instant, c.instant * 1e-4 + 1e-12) << c.what;
        EXPECT_NEAR(FuelConsumption::Current(instant, c.kmh), c.current, c.current * 1e-4 + 1e-14) << c.what;
    }
}

TEST(FuelConsumption, FiguresThatCannotBeDividedByBurnNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Squaring would hide a negative speed, and NaN would spread into every later sum.
    const FuelConsumption::Parameters bad[] = {
        { 0.0f, 1.0f, 4235.0f },
        { 85.0f, 1.0f, 0.0f },
        { -85.0f, 1.0f, 4235.0f },
        { nan, 1.0f, 4235.0f },
        { 85.0f, nan, 4235.0f },
    };
    for (const auto& parameters : bad) {
        EXPECT_FALSE(FuelConsumption::Valid(parameters));
        float instant = FuelConsumption::Instant(parameters, 85.0f, 1200.0f, 1.0f);
        EXPECT_EQ(instant, 0.0f);
    }
    EXPECT_TRUE(FuelConsumption::Valid({}));
}

} // namespace
