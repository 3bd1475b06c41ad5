/*
 * Loads one DeliverArea from a scene document and checks that this logs no scene message and that
 * the component dumps no fields.
 */
#include "jobs/DeliverArea.h"

#include <gtest/gtest.h>

#include "jobs/ComponentFields.h"
#include "platform/core/Log.h"
#include "support/SceneTestBase.h"

namespace game {
namespace {

class DeliverAreaTest : public testing_support::SceneTestBase { };

TEST_F(DeliverAreaTest, LoadsByNameAndHasNoFields)
{
    engine::LogCapture capture;
    testing_support::BuildDocument(*scene, R"({"name": "Areas", "children": [{"name": "DeliverAreas", "children": [
        {"name": "Ottawa", "components": [{"type": "DeliverArea"}], "children": [{"name": "ParkPoint"}]}]}]})");
    EXPECT_NE(scene->Find("Areas/DeliverAreas/Ottawa")->Get<DeliverArea>(), nullptr);
    EXPECT_EQ(capture.Count("scene:"), 0u);
    // DumpedFields gives null when it finds no such component, so an empty object proves that it
    // was dumped.
    EXPECT_EQ(
        testing_support::DumpedFields(*scene, "Areas/DeliverAreas/Ottawa", "DeliverArea"), nlohmann::json::object());
}

} // namespace
} // namespace game
