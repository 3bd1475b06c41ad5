/*
 * Builds one component with no fields and one with a field set, then checks that the flag is false
 * by default, is read from the fields and returns unchanged in the dump.
 */
#include "jobs/OpenJobList.h"

#include <gtest/gtest.h>

#include "jobs/ComponentFields.h"
#include "support/SceneTestBase.h"

namespace game {
namespace {

class OpenJobListTest : public testing_support::SceneTestBase { };

TEST_F(OpenJobListTest, LoadsByNameWithItsFlag)
{
    testing_support::BuildWithComponent(*scene, "Jobs", "OpenJobList", nlohmann::json::object());
    testing_support::BuildWithComponent(*scene, "Jobs2", "OpenJobList", { { "hasEntered", true } });
    // Stops here on a null component, which the next line would dereference.
    ASSERT_NE(scene->Find("Jobs")->Get<OpenJobList>(), nullptr);
    EXPECT_FALSE(scene->Find("Jobs")->Get<OpenJobList>()->hasEntered);
    EXPECT_TRUE(scene->Find("Jobs2")->Get<OpenJobList>()->hasEntered);
    EXPECT_EQ(testing_support::DumpedFields(*scene, "Jobs2", "OpenJobList")["hasEntered"], true);
}

} // namespace
} // namespace game
