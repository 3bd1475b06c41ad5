/*
 * Checks that the map's camera draws on demand and keeps its own look to itself. The fixture
 * builds a page, some content and two cameras, each camera with a probe that copies the render
 * settings at the moment it draws. One test counts renders while the page is shown, changed and
 * hidden; the other compares the settings seen during a render with those left afterwards. The
 * render settings are global, so the fixture resets them before and after each test.
 */
#include "world/MenuNavigationCamera.h"

#include <functional>

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/GameObject.h"
#include "support/BuildDocument.h"
#include "support/SceneTestBase.h"

namespace game {

/// Notes the fog and the ambient light each time its camera renders.
class RenderLookProbe : public engine::Component, public engine::CameraListener {
public:
    bool fog = false;
    // Negative components are no real light, so a probe that never ran can't match an expected
    // colour by chance.
    glm::vec4 ambient { -1.0f };
    // Tells a render without fog from no render at all, since `fog` is false in both cases.
    int renders = 0;
    void OnPreRender(engine::Camera&) override
    {
        // Read inside the callback because the map's settings last only for its render; once the
        // frame is over the scene's values are back.
        fog = engine::RenderSettings::fog();
        ambient = engine::RenderSettings::ambientLight();
        ++renders;
    }
};
// Makes the probe known by name, so that the scene document in SetUp can create it.
REGISTER_COMPONENT(RenderLookProbe)

namespace {

class MenuNavigationCameraTest : public testing_support::SceneTestBase {
protected:
    engine::GameObject* page = nullptr;
    engine::Camera* mapCamera = nullptr;
    RenderLookProbe* seenByMap = nullptr;
    engine::Camera* mainCamera = nullptr;
    RenderLookProbe* seenByMain = nullptr;

    const glm::vec4 sceneAmbient { 0.2f, 0.25f, 0.3f, 1.0f };
    // Must equal "bcolor" in the document below. It differs from sceneAmbient in red, green and
    // blue, so a mix-up of the two shows.
    const glm::vec4 mapAmbient { 0.7f, 0.72f, 0.75f, 1.0f };

    void SetUp() override
    {
        engine::RenderSettings::Reset();
        engine::RenderSettings::SetFog(true);
        engine::RenderSettings::SetAmbientLight(sceneAmbient);
        // The page starts inactive, so nothing is due to be drawn yet. MainCamera is disabled and
        // draws only when a test calls Render on it.
        auto roots = testing_support::BuildDocument(*scene, R"([
            {"name": "Page", "active": false},
            {"name": "Content", "children": [{"name": "Route"}]},
            {"name": "MapCamera", "components": [{"type": "Camera"},
                {"type": "MenuNavigationCamera", "view": "/Page", "content": "/Content", "refresh": 1000,
                 "bcolor": [0.7, 0.72, 0.75, 1]},
                {"type": "RenderLookProbe"}]},
            {"name": "MainCamera", "components": [{"type": "Camera", "enabled": false}, {"type": "RenderLookProbe"}]}])");
        page = scene->Find("Page");
        mapCamera = scene->Find("MapCamera")->Get<engine::Camera>();
        seenByMap = scene->Find("MapCamera")->Get<RenderLookProbe>();
        mainCamera = scene->Find("MainCamera")->Get<engine::Camera>();
        seenByMain = scene->Find("MainCamera")->Get<RenderLookProbe>();
        ASSERT_NE(seenByMap, nullptr);
        ASSERT_NE(seenByMain, nullptr);
    }
    void TearDown() override { engine::RenderSettings::Reset(); }
};

TEST_F(MenuNavigationCameraTest, RendersWhileTheMapShowsAndOnlyWhenItsViewOrContentChanged)
{
    // The document disables only MainCamera, so this camera was switched off by the component
    // under test.
    EXPECT_FALSE(mapCamera->enabled()) << "never drawn by the frame's own camera pass";
    RunFrames(30);
    EXPECT_EQ(mapCamera->RenderCount(), 0) << "the board is closed: no cost while driving";
    page->SetActive(true);
    RunFrames(30);
    EXPECT_EQ(mapCamera->RenderCount(), 1) << "drawn as it shows, then kept while nothing changes";

    // The changes build on one another and are not undone. Each must add exactly one render,
    // taking the count from 1 to 5 by the end of the table.
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        { "panned",
            [&] {
                mapCamera->transform().SetPosition({ 10.0f, 0.0f, 0.0f });
            } },
        { "zoomed", [&] { mapCamera->fieldOfView = 45.0f; } },
        { "a route hidden", [&] { scene->Find("Content/Route")->SetActive(false); } },
        { "shown again after the page was hidden",
            [&] {
                page->SetActive(false);
                // The frame between lets the component meet the hidden page; without it the page
                // would be active again before any frame ran.
                RunFrame();
                page->SetActive(true);
            } },
    };
    int64_t renders = mapCamera->RenderCount();
    for (const auto& c : changes) {
        c.make();
        // Five frames for one expected render: a change that caused a redraw in each frame would
        // fail as surely as one that was missed.
        RunFrames(5);
        EXPECT_EQ(mapCamera->RenderCount(), ++renders) << c.change;
    }
    page->SetActive(false);
    RunFrames(30);
    // A moved field of view caused a redraw above, so the unchanged count here is due to the page
    // being hidden.
    mapCamera->fieldOfView = 50.0f;
    RunFrames(5);
    EXPECT_EQ(mapCamera->RenderCount(), renders) << "hidden: nothing, whatever changes";
}

TEST_F(MenuNavigationCameraTest, ItsRenderHasNoFogAndTheMapsAmbientAndTheNextRenderHasTheScenesAgain)
{
    page->SetActive(true);
    RunFrame();
    // Has to hold before the fog check, which an unused probe would also pass.
    ASSERT_EQ(seenByMap->renders, 1);
    EXPECT_FALSE(seenByMap->fog);
    EXPECT_EQ(seenByMap->ambient, mapAmbient);
    EXPECT_TRUE(engine::RenderSettings::fog());
    EXPECT_EQ(engine::RenderSettings::ambientLight(), sceneAmbient);
    EXPECT_EQ(engine::RenderSettings::ambientSkyColor(), sceneAmbient);
    // Called directly, because a disabled camera is not drawn by the frame.
    mainCamera->Render();
    EXPECT_TRUE(seenByMain->fog) << "the driving view keeps its fog";
    EXPECT_EQ(seenByMain->ambient, sceneAmbient);

    // A scene without fog keeps none.
    engine::RenderSettings::SetFog(false);
    RunFrame();
    EXPECT_FALSE(engine::RenderSettings::fog());
}

} // namespace
} // namespace game
