#include "jobs/TruckDamage.h"

#include <gtest/gtest.h>

#include "jobs/ComponentFields.h"
#include "support/SceneTestBase.h"

namespace game {
namespace {

class TruckDamageTest : public testing_support::SceneTestBase { };

TEST_F(TruckDamageTest, TruckByDefaultTrailerWhenSet)
{
    testing_support::BuildWithComponent(*scene, "Truck", "TruckDamage", nlohmann::json::object());
    testing_support::BuildWithComponent(*scene, "Trailer", "TruckDamage", { { "isTrailer", true } });
    ASSERT_NE(scene->Find("Truck")->Get<TruckDamage>(), nullptr);
    EXPECT_FALSE(scene->Find("Truck")->Get<TruckDamage>()->isTrailer);
    EXPECT_TRUE(scene->Find("Trailer")->Get<TruckDamage>()->isTrailer);
    EXPECT_EQ(testing_support::DumpedFields(*scene, "Trailer", "TruckDamage")["isTrailer"], true);

    // Placing a trailer copies its template; the flag must travel with the copy.
    engine::GameObject* copy = scene->Clone(*scene->Find("Trailer"));
    EXPECT_TRUE(copy->Get<TruckDamage>()->isTrailer);
}

} // namespace
} // namespace game
