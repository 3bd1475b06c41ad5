/*
 * Lays out a city from its centre and heading with CityLayout::Of and checks that the resulting
 * places fit one another. The fixture makes a one-city map per heading and stores the layout,
 * which the parameterised tests then read. World points are turned back into the city's frame
 * before they are compared, so the same limits in metres hold whichever way the city faces. The
 * last test lays out the cities of the real map.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "world/map/CityLayout.h"
#include "world/map/WorldMap.h"

namespace game {
namespace {

// A point's place in the city's frame: x to the right of the main street, z along it.
glm::vec3 Local(const CityLayout& layout, const glm::vec3& world)
{
    // The centre is subtracted before the rotation is undone, so the yard's centre becomes the
    // origin and the yard gate lies at positive z.
    return glm::inverse(layout.frame) * (world - layout.yardCentre);
}

// The size is the box's full extent along the frame's axes, hence the halves. A point exactly on a
// face counts as inside.
bool InsideBox(const CityLayout& layout, const glm::vec3& centre, const glm::vec3& size, const glm::vec3& world)
{
    glm::vec3 d = glm::inverse(layout.frame) * (world - centre);
    return std::abs(d.x) <= size.x * 0.5f && std::abs(d.y) <= size.y * 0.5f && std::abs(d.z) <= size.z * 0.5f;
}

// The yard is a flat rectangle: yardSize.y is its depth along z, and height is ignored.
bool InsideYard(const CityLayout& layout, const glm::vec3& world)
{
    glm::vec3 d = Local(layout, world);
    return std::abs(d.x) <= layout.yardSize.x * 0.5f && std::abs(d.z) <= layout.yardSize.y * 0.5f;
}

// One city per heading that matters: along an axis, diagonal, and facing backwards.
class CityLayoutOf : public testing::TestWithParam<float> {
protected:
    void SetUp() override
    {
        const float heading = GetParam();
        const glm::vec2 centre(1200.0f, -800.0f);
        // Heading 0 points along +z and 90 along +x. For 270 this gives (-1, 0), which puts the
        // gate node at (880, -800).
        const glm::vec2 forward(std::sin(glm::radians(heading)), std::cos(glm::radians(heading)));
        map.nodes.push_back({ "Ottawa", centre + forward * 320.0f });
        map.cities.push_back({ "Ottawa", centre, heading, "old", 5 });
        layout = CityLayout::Of(map, map.cities[0]);
    }

    WorldMap map;
    CityLayout layout;
};

TEST_P(CityLayoutOf, MainStreetRunsFromTheYardGateToTheGateNode)
{
    ASSERT_GE(layout.mainStreet.size(), 2u);
    const glm::vec3 gate = layout.mainStreet.front();
    EXPECT_NEAR(Local(layout, gate).z, layout.yardSize.y * 0.5f, 0.01f);
    EXPECT_NEAR(Local(layout, gate).x, 0.0f, 0.01f);
    const glm::vec2 node = map.nodes[0].position;
    EXPECT_NEAR(glm::distance(glm::vec2(layout.mainStreet.back().x, layout.mainStreet.back().z), node), 0.0f, 0.01f);
    for (size_t i = 1; i < layout.mainStreet.size(); ++i) {
        float step = glm::distance(layout.mainStreet[i - 1], layout.mainStreet[i]);
        // The 2 m of leeway allows for streets whose length is not a multiple of 20 m, since the
        // last point must still fall on the node.
        EXPECT_NEAR(step, 20.0f, 2.0f) << i;
        EXPECT_NEAR(Local(layout, layout.mainStreet[i]).x, 0.0f, 0.01f) << "straight: " << i;
    }
}

TEST_P(CityLayoutOf, PointsLieWhereTheGameLooksForThem)
{
    EXPECT_NEAR(glm::distance(layout.yardCentre, glm::vec3(1200.0f, 0.0f, -800.0f)), 0.0f, 0.01f);
    EXPECT_TRUE(
        InsideBox(layout, layout.deliverAreaCentre, layout.deliverAreaSize, layout.parkPoint + glm::vec3(0, 0.1f, 0)));
    // The whole delivery area is inside the yard.
    EXPECT_TRUE(InsideYard(layout, layout.deliverAreaCentre + layout.frame * (layout.deliverAreaSize * 0.5f)));
    // Two opposite corners are enough: area and yard share the same axes, so whatever lies between
    // the corners is inside too.
    EXPECT_TRUE(InsideYard(layout, layout.deliverAreaCentre - layout.frame * (layout.deliverAreaSize * 0.5f)));
    EXPECT_LT(Local(layout, layout.deliverAreaCentre).z, 0.0f) << "at the back of the yard";
    EXPECT_TRUE(InsideYard(layout, layout.trailerSpawn));
    EXPECT_TRUE(InsideYard(layout, layout.truckSpawn));
    EXPECT_TRUE(InsideYard(layout, layout.jobBoard));
    EXPECT_GT(glm::distance(layout.trailerSpawn, layout.truckSpawn), 8.0f) << "side by side, not on top";
    // At most 8 m apart along the street but more than 8 m apart in all, so the two spawns cannot
    // stand one straight behind the other.
    EXPECT_NEAR(Local(layout, layout.trailerSpawn).z, Local(layout, layout.truckSpawn).z, 8.0f);
    EXPECT_LT(glm::distance(layout.jobBoard, layout.mainStreet.front()), 20.0f) << "by the yard gate";

    // Parked and spawned vehicles face the street.
    const glm::vec3 street = glm::normalize(layout.mainStreet.back() - layout.mainStreet.front());
    // A dot product of 0.999 allows about 2.6 degrees between the vehicle and the street.
    for (const glm::quat& rotation : { layout.parkRotation, layout.trailerSpawnRotation, layout.truckSpawnRotation })
        EXPECT_GT(glm::dot(engine::Math::Forward(rotation), street), 0.999f);

    for (const glm::vec3& driveIn : { layout.repairShop, layout.fuelPump }) {
        // Measured from the yard gate instead of the yard's centre, so d.z is the distance driven
        // down the street before turning in.
        glm::vec3 d = Local(layout, driveIn) - Local(layout, layout.mainStreet.front());
        EXPECT_GT(d.x, 5.0f) << "right of the street";
        EXPECT_LT(d.x, 25.0f);
        EXPECT_GE(d.z, 60.0f);
        EXPECT_LE(d.z, 150.0f);
    }
    EXPECT_GT(glm::distance(layout.repairShop, layout.fuelPump), 20.0f);

    for (const glm::vec3& point : { layout.yardCentre, layout.mainStreet.back(), layout.repairShop, layout.fuelPump }) {
        EXPECT_TRUE(InsideBox(layout, layout.cityZoneCentre, layout.cityZoneSize, point + glm::vec3(0, 1, 0)));
        EXPECT_TRUE(InsideBox(layout, layout.streamZoneCentre, layout.streamZoneSize, point + glm::vec3(0, 1, 0)));
    }
    // The ranges, 400 to 600 m and 1000 to 1400 m, do not overlap, so the streaming zone is the
    // wider one.
    EXPECT_NEAR(layout.cityZoneSize.x, 500.0f, 100.0f);
    EXPECT_NEAR(layout.streamZoneSize.x, 1200.0f, 200.0f);
}

INSTANTIATE_TEST_SUITE_P(Headings, CityLayoutOf, testing::Values(0.0f, 45.0f, 160.0f, 270.0f));

TEST(CityLayout, EveryCityOfTheRealMapHasItsPlaces)
{
    const WorldMap* map = WorldMap::Main();
    ASSERT_NE(map, nullptr);
    for (const WorldMap::City& city : map->cities) {
        CityLayout layout = CityLayout::Of(*map, city);
        EXPECT_GE(layout.mainStreet.size(), 5u) << city.name;
        EXPECT_FLOAT_EQ(layout.yardCentre.y, 0.0f) << city.name << " lies on the plain";
    }
}

} // namespace
} // namespace game
