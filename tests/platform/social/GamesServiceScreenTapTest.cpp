#include "platform/social/GamesServiceScreen.h"

#include <gtest/gtest.h>

#include "platform/core/Paths.h"
#include "platform/render/Screen.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/social/GamesService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTestBase.h"
#include "support/TempDir.h"

namespace {

/// The game's own interface under the service's screen: a full-screen button that must never
/// see a tap meant for the screen.
class GamesServiceScreenTapTest : public testing_support::UiTestBase {
protected:
    GamesServiceScreenTapTest()
    {
        engine::Paths::SetDataDir(data.Path());
        engine::UiRect* rect = AddRect(nullptr, "GameButton", { 0, 0 }, { 1, 1 }, { 0.5f, 0.5f }, { 0, 0 }, { 0, 0 });
        rect->gameObject().Add<engine::Image>();
        rect->gameObject().Add<engine::Button>()->onClick.Add([this] { ++gameClicks; });
    }

    void Open(engine::GamesService& service)
    {
        service.ShowAchievements();
        Idle(40); // the panel has grown to its size
    }

    /// A tap at a point of the 1280×720 layout, on a screen of any height.
    void TapAt(glm::vec2 layoutPoint, float scale)
    {
        Tap(layoutPoint * scale);
        engine::SceneManager::Kept().FlushDestroys();
    }

    testing_support::TempDir data;
    int gameClicks = 0;
};

TEST_F(GamesServiceScreenTapTest, TapsReachTheScreenNotTheGameBelow)
{
    struct Size {
        int width, height;
    };
    for (Size size : { Size { 1280, 720 }, Size { 854, 480 } }) {
        SCOPED_TRACE(size.width);
        engine::Screen::SetWindowSize(size.width, size.height);
        float scale = static_cast<float>(size.height) / 720.0f;
        engine::GamesService& service = engine::GamesService::Get();

        Open(service);
        TapAt({ 640, 50 }, scale); // on the panel, off its controls
        EXPECT_TRUE(service.IsScreenOpen()) << "a tap on the panel keeps it open";
        TapAt({ 1140, 630 }, scale); // the close button, top right of the panel
        EXPECT_FALSE(service.IsScreenOpen());

        Open(service);
        TapAt({ 20, 20 }, scale); // the dimmed backdrop
        EXPECT_FALSE(service.IsScreenOpen());
        EXPECT_EQ(gameClicks, 0) << "the game's interface below gets none of the taps";

        TapAt({ 20, 20 }, scale);
        EXPECT_EQ(gameClicks, 1) << "once closed, the game's interface takes taps again";
        gameClicks = 0;
    }
}

} // namespace
