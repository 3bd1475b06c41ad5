#include "platform/traffic/TrafficGrid.h"

#include <vector>

#include <gtest/gtest.h>

using engine::TrafficGrid;

namespace {

constexpr float kCell = TrafficGrid::kCell;

struct GridCase {
    const char* name;
    glm::vec2 low, high; // the rectangle looked at
    std::vector<uint32_t> found;
};

class TrafficGridTest : public ::testing::TestWithParam<GridCase> {
protected:
    /// Three vehicles: one in a square of its own, one across four squares about the origin, one
    /// far off on the negative side.
    void SetUp() override
    {
        grid.Insert(0, { 5.0f, 5.0f }, { 10.0f, 10.0f });
        grid.Insert(1, { -3.0f, -3.0f }, { 3.0f, 3.0f });
        grid.Insert(2, { -10.0f * kCell, -10.0f * kCell }, { -10.0f * kCell + 4.0f, -10.0f * kCell + 4.0f });
    }
    TrafficGrid grid;
};

TEST_P(TrafficGridTest, FindsEachVehicleWhoseSquaresItTouchesOnceAndInOrder)
{
    const GridCase& c = GetParam();
    std::vector<uint32_t> found { 99 }; // whatever was there goes
    grid.Query(c.low, c.high, found);
    EXPECT_EQ(found, c.found);
}

INSTANTIATE_TEST_SUITE_P(Rectangles, TrafficGridTest,
    ::testing::Values(
        // name, low, high, vehicles found
        GridCase { "SquareOfTwo", { 1.0f, 1.0f }, { 2.0f, 2.0f }, { 0, 1 } },
        GridCase { "AcrossTheOrigin", { -1.0f, -1.0f }, { -0.5f, -0.5f }, { 1 } },
        GridCase { "FarOnTheNegativeSide", { -10.0f * kCell + 1.0f, -10.0f * kCell + 1.0f },
            { -10.0f * kCell + 2.0f, -10.0f * kCell + 2.0f }, { 2 } },
        GridCase { "EverythingAtOnce", { -11.0f * kCell, -11.0f * kCell }, { kCell, kCell }, { 0, 1, 2 } },
        GridCase { "Nowhere", { 5.0f * kCell, 5.0f * kCell }, { 6.0f * kCell, 6.0f * kCell }, {} }),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

TEST(TrafficGridClearTest, ForgetsEveryVehicle)
{
    TrafficGrid grid;
    grid.Insert(0, { 0.0f, 0.0f }, { 1.0f, 1.0f });
    grid.Clear();
    std::vector<uint32_t> found;
    grid.Query({ -100.0f, -100.0f }, { 100.0f, 100.0f }, found);
    EXPECT_TRUE(found.empty());
}

} // namespace
