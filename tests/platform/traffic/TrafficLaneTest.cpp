/*
 * Builds small road networks in a test scene and checks what a lane makes of them: its path,
 * length and loops, the lanes before and after it, the merge zone with another lane, and the
 * vehicles listed on it. Roads are splines and lanes refer to them, so the tests change a road, a
 * lane's next list or an object's active state, then ask the lane again. Expected positions follow
 * from straight roads along +z.
 */
#include "platform/traffic/TrafficLane.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/traffic/TrafficFixture.h"

using engine::TrafficLane;

namespace {

class TrafficLaneTest : public traffic_test::TrafficFixture { };

TEST_F(TrafficLaneTest, TakesItsPathFromTheRoad)
{
    engine::Spline* road = StraightRoad("Road", 200.0f);
    TrafficLane* ahead = Lane("Ahead", road);
    // The third argument reverses the lane. It runs on the other side of the centre line and
    // counts from the far end, so 50 m along a 200 m road is z = 200 - 50 = 150, at x = -1.75.
    TrafficLane* back = Lane("Back", road, true);
    EXPECT_NEAR(ahead->Length(), 200.0f, 0.01f);
    EXPECT_NEAR(glm::distance(ahead->Path().PositionAt(50.0f), glm::vec3(1.75f, 0, 50)), 0.0f, 0.01f);
    EXPECT_NEAR(glm::distance(back->Path().PositionAt(50.0f), glm::vec3(-1.75f, 0, 150)), 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(ahead->SpeedLimitMetres(), 50.0f / 3.6f);

    // A lane on the same object as its road needs no reference.
    auto* own = road->gameObject().Add<TrafficLane>();
    EXPECT_NEAR(own->Length(), 200.0f, 0.01f);
}

TEST_F(TrafficLaneTest, FollowsTheRoadWhenItMovesOrChanges)
{
    engine::Spline* road = StraightRoad("Road", 200.0f);
    TrafficLane* lane = Lane("Lane", road);
    // Checked before the road changes, so the 300 m below can only come from the change.
    EXPECT_NEAR(lane->Length(), 200.0f, 0.01f);
    road->transform().SetPosition({ 30, 0, 0 });
    road->transform().Find("P2")->SetLocalPosition({ 0, 0, 300 });
    Step();
    EXPECT_NEAR(lane->Length(), 300.0f, 0.01f);
    // The road's shift of 30 plus the lane's 1.75 to the side gives 31.75.
    EXPECT_NEAR(lane->Path().PositionAt(0.0f).x, 31.75f, 0.01f);
}

TEST_F(TrafficLaneTest, GoesRoundOnAClosedRoadWithNowhereElseToGo)
{
    engine::Spline* ring = Road("Ring", { { 0, 0, 0 }, { 50, 0, 0 }, { 50, 0, 50 }, { 0, 0, 50 } }, true);
    TrafficLane* loop = Lane("Loop", ring);
    engine::Spline* open = StraightRoad("Open", 100.0f, 200.0f);
    TrafficLane* dead = Lane("Dead", open);
    EXPECT_TRUE(loop->Loops());
    EXPECT_FALSE(dead->Loops());
    loop->next = { dead };
    EXPECT_FALSE(loop->Loops()) << "a way off the ring ends it at its seam";
    dead->gameObject().SetActive(false);
    EXPECT_TRUE(loop->Loops()) << "an inactive way counts for nothing";
}

TEST_F(TrafficLaneTest, KnowsTheLanesLeadingIntoIt)
{
    TrafficLane* joined = Lane("Joined", StraightRoad("JoinedRoad", 100.0f));
    TrafficLane* left = Lane("Left", StraightRoad("LeftRoad", 100.0f, -10.0f));
    TrafficLane* right = Lane("Right", StraightRoad("RightRoad", 100.0f, 10.0f));
    left->next = { joined };
    // Right leads into both others, so Left has a feeder of its own while also feeding Joined.
    right->next = { joined, left };
    // The network is read when a lane comes or goes.
    joined->gameObject().SetActive(false);
    joined->gameObject().SetActive(true);
    auto names = [](const std::vector<engine::ObjRef<TrafficLane>>& lanes) {
        std::vector<std::string> found;
        for (const auto& lane : lanes)
            found.push_back(lane->gameObject().Name());
        // Sorted because the test asks which lanes feed in, not in which order they are listed.
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(names(joined->Feeders()), (std::vector<std::string> { "Left", "Right" }));
    EXPECT_EQ(names(left->Feeders()), (std::vector<std::string> { "Right" }));
    EXPECT_TRUE(right->Feeders().empty());
    EXPECT_EQ(right->NextLanes().size(), 2u);
    // Switching Left off works in both directions: Joined loses a feeder, and Right offers one way
    // on although its next list still holds two.
    left->gameObject().SetActive(false);
    EXPECT_EQ(names(joined->Feeders()), (std::vector<std::string> { "Right" }));
    EXPECT_EQ(right->NextLanes().size(), 1u);
}

TEST_F(TrafficLaneTest, MeasuresWhereTwoLanesComeTogether)
{
    // Two centre-line lanes meeting at (0, 0, 100) at about 45 degrees each way.
    TrafficLane* left = Lane("Left", Road("LeftRoad", { { -100, 0, 0 }, { -50, 0, 50 }, { 0, 0, 100 } }));
    TrafficLane* right = Lane("Right", Road("RightRoad", { { 100, 0, 0 }, { 50, 0, 50 }, { 0, 0, 100 } }));
    // Without a sideways offset both paths end exactly at the shared point.
    left->offset = right->offset = 0.0f;
    float zone = left->MergeZone(*right);
    // At right angles the lanes are as far apart as the way back to where they meet: 3.5 m.
    EXPECT_GT(zone, 1.5f);
    EXPECT_LT(zone, 4.5f);
    // The zone is measured back from the end of the left lane, so this is the point where it
    // begins.
    glm::vec3 start = left->Path().PositionAt(left->Length() - zone);
    EXPECT_GE(right->Path().DistanceFrom(start), 3.5f);
    EXPECT_FLOAT_EQ(left->MergeZone(*right), zone) << "kept, not measured again";
}

TEST_F(TrafficLaneTest, ListsItsVehiclesOnceEach)
{
    TrafficLane* lane = Lane("Lane", StraightRoad("Road", 100.0f));
    engine::TrafficCar* car = Vehicle("Car");
    lane->SetOccupant(*car, 0.0f);
    // A second report from the same vehicle replaces its offset instead of adding an entry.
    lane->SetOccupant(*car, 12.0f);
    ASSERT_EQ(lane->Occupants().size(), 1u);
    EXPECT_FLOAT_EQ(lane->Occupants().front().offset, 12.0f);
    lane->RemoveOccupant(*car);
    EXPECT_TRUE(lane->Occupants().empty());

    car->PlaceOn(*lane, 30.0f, 0.0f);
    ASSERT_EQ(lane->Occupants().size(), 1u);
    car->gameObject().SetActive(false);
    EXPECT_TRUE(lane->Occupants().empty()) << "a vehicle switched off leaves the road";
}

} // namespace
