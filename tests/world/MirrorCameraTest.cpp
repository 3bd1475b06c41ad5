/*
 * Checks that the mirror's camera draws at a fixed rate in game time, whatever the frame rate, and
 * that it pauses with its object. The tests step a small scene by hand and read the camera's
 * render count.
 */
#include "world/MirrorCamera.h"

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

#include "support/BuildDocument.h"
#include "support/SceneTestBase.h"

namespace game {
namespace {

class MirrorCameraTest : public testing_support::SceneTestBase {
protected:
    engine::Camera* Build()
    {
        auto roots = testing_support::BuildDocument(*scene, R"({"name": "Mirror", "components": [
            {"type": "Camera", "enabled": false}, {"type": "MirrorCamera"}]})");
        return roots.front()->Get<engine::Camera>();
    }
};

TEST_F(MirrorCameraTest, RendersTwentyTimesASecondAtAnyFrameRate)
{
    for (float rate : { 30.0f, 60.0f, 120.0f }) {
        // A new scene for each rate, so the render count starts from zero.
        scene = std::make_unique<engine::Scene>("Test");
        engine::Camera* camera = Build();
        ASSERT_NE(camera, nullptr);
        // Three seconds at each rate: 90 frames of 1/30 s, 180 of 1/60 s or 360 of 1/120 s, and 3
        // × 20 = 60 renders each time.
        RunFrames(static_cast<int>(rate * 3.0f), 1.0f / rate);
        EXPECT_NEAR(static_cast<double>(camera->RenderCount()), 60.0, 3.0) << rate << " frames a second";
    }
}

TEST_F(MirrorCameraTest, StopsWhileInactiveAndStartsAgain)
{
    engine::Camera* camera = Build();
    RunFrames(60);
    int64_t before = camera->RenderCount();
    camera->gameObject().SetActive(false);
    RunFrames(60);
    EXPECT_EQ(camera->RenderCount(), before);
    camera->gameObject().SetActive(true);
    RunFrames(60);
    EXPECT_GT(camera->RenderCount(), before + 15);
}

} // namespace
} // namespace game
