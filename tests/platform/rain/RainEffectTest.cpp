/*
 * Checks the rain shower by running frames in a small scene with a camera and looking at the
 * streaks it builds, the work it does and what would be drawn. The effect keeps all its streaks in
 * one mesh on its own renderer, moves that renderer with the main camera, and rebuilds the mesh
 * from intensity, wind and camera motion. When the rain is off, whichever way, updates must stop
 * and the mesh must be empty. One plain test checks the limits of the intensity without a scene.
 */
#include "platform/rain/RainEffect.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "support/SceneTestBase.h"

using engine::RainEffect;

namespace {

// Sets up a tagged camera and a rain component below an object named Assets, whose name shows up
// in the logged path. Both pointers belong to the scene.
class RainEffectTest : public testing_support::SceneTestBase {
protected:
    RainEffectTest()
    {
        camera = scene->CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->transform().SetPosition({ 10, 2, 30 });
        camera->Add<engine::Camera>();
        engine::GameObject* assets = scene->CreateObject("Assets");
        rain = scene->CreateObject("Rain", assets)->Add<RainEffect>();
    }

    // Tells whether the renderer is among the active ones. A null renderer, as before the first
    // rain, simply counts as not listed.
    static bool Listed(const engine::MeshRenderer* renderer)
    {
        const auto& active = engine::MeshRenderer::Active();
        return renderer && std::find(active.begin(), active.end(), renderer) != active.end();
    }
    /// What the camera would draw: (opaque, transparent) items that use the rain's mesh.
    std::pair<int, int> Drawn() const
    {
        // Items are recognised by their mesh pointer. Without a renderer the mesh is null and
        // nothing matches, so the result is (0, 0).
        const engine::Mesh* mesh = rain->Renderer() ? rain->Renderer()->mesh().get() : nullptr;
        auto view = engine::SceneRenderer::MakeView(*camera->Get<engine::Camera>(), 16.0f / 9.0f);
        std::vector<engine::SceneRenderer::DrawItem> opaque, transparent;
        engine::SceneRenderer::Collect(view, opaque, transparent);
        auto uses = [mesh](const engine::SceneRenderer::DrawItem& item) { return mesh && item.mesh == mesh; };
        return { static_cast<int>(std::count_if(opaque.begin(), opaque.end(), uses)),
            static_cast<int>(std::count_if(transparent.begin(), transparent.end(), uses)) };
    }
    /// Metres from tail to head of the first streak.
    float StreakLength() const
    {
        // Needs a shower that is falling: without a renderer, or with an emptied mesh, there is
        // nothing to read. Corner 0 is at the tail and corner 3 at the head.
        const engine::Mesh& mesh = *rain->Renderer()->mesh();
        return glm::distance(mesh.positions[0], mesh.positions[3]);
    }

    engine::GameObject* camera = nullptr;
    RainEffect* rain = nullptr;
};

TEST_F(RainEffectTest, FallsAroundTheCameraInTheTransparentPass)
{
    RunFrames(3);
    ASSERT_TRUE(rain->IsFalling());
    EXPECT_EQ(rain->StreakCount(), rain->maxStreaks);
    EXPECT_EQ(rain->Updates(), 3);
    ASSERT_NE(rain->Renderer(), nullptr);
    EXPECT_EQ(rain->Renderer()->gameObject().Name(), RainEffect::kStreaksName);
    EXPECT_TRUE(Listed(rain->Renderer()));
    // However many streaks there are, they make a single transparent item and no opaque one.
    EXPECT_EQ(Drawn(), std::make_pair(0, 1));
    EXPECT_FALSE(rain->Renderer()->castShadows);

    camera->transform().SetPosition({ 500, 40, -200 });
    RunFrame();
    EXPECT_EQ(rain->Renderer()->transform().position(), glm::vec3(500, 40, -200)) << "the shower goes with the camera";
    const engine::Mesh& mesh = *rain->Renderer()->mesh();
    // The corners are relative to the renderer, so they stay within the shower's size even with
    // the camera at x = 500. The margins allow for streaks that reach past the edge. ASSERT stops
    // at the first bad corner instead of reporting thousands.
    for (const glm::vec3& corner : mesh.positions) {
        ASSERT_LE(std::abs(corner.x), rain->radius + 1.0f);
        ASSERT_LE(std::abs(corner.y), rain->height * 0.5f + 1.5f);
    }
}

// One way to switch the rain off; each row turns off just one of the three.
struct OffCase {
    const char* name;
    float intensity;
    bool componentOn;
    bool objectActive;
};

class RainEffectOffTest : public RainEffectTest, public ::testing::WithParamInterface<OffCase> { };

// Starts the rain, stops it in one way, and then switches everything back on.
TEST_P(RainEffectOffTest, CostsNothingWhenOff)
{
    const OffCase& c = GetParam();
    RunFrames(2); // raining first, so that there is something to stop
    rain->SetIntensity(c.intensity);
    rain->SetEnabled(c.componentOn);
    rain->gameObject().SetActive(c.objectActive);
    // One frame lets the effect notice that it is off. The counter is read only after it, so that
    // this frame's clean-up is not taken for work while off.
    RunFrame();
    int64_t updates = rain->Updates();
    RunFrames(30);
    EXPECT_FALSE(rain->IsFalling());
    EXPECT_EQ(rain->Updates(), updates) << "no work while off";
    EXPECT_EQ(rain->StreakCount(), 0);
    EXPECT_FALSE(Listed(rain->Renderer())) << "nothing drawn";
    EXPECT_EQ(Drawn(), std::make_pair(0, 0));
    // The renderer itself survives the stop and only its mesh is emptied, which is why it can be
    // used here without a null check.
    EXPECT_EQ(rain->Renderer()->mesh()->VertexCount(), 0u) << "nothing kept";

    // All three are set again, so the same lines bring back the rain whichever one was off.
    rain->SetIntensity(1.0f);
    rain->SetEnabled(true);
    rain->gameObject().SetActive(true);
    RunFrame();
    EXPECT_TRUE(rain->IsFalling()) << "and it comes back when switched on";
    EXPECT_EQ(rain->StreakCount(), rain->maxStreaks);
    EXPECT_TRUE(Listed(rain->Renderer()));
}

INSTANTIATE_TEST_SUITE_P(Ways, RainEffectOffTest,
    ::testing::Values(
        // name, intensity, component on, object active
        OffCase { "Dry", 0.0f, true, true }, OffCase { "InATunnel", 0.8f, false, true },
        OffCase { "ObjectSwitchedOff", 0.8f, true, false }),
    [](const ::testing::TestParamInfo<OffCase>& info) { return std::string(info.param.name); });

// The limit must hold in every frame but be logged once: two frames run and a single line is
// expected.
TEST_F(RainEffectTest, AHugeStreakCountIsCutWithOneLine)
{
    rain->maxStreaks = 100000000;
    engine::LogCapture capture;
    RunFrames(2);
    EXPECT_EQ(rain->StreakCount(), RainEffect::kMostStreaks);
    EXPECT_EQ(capture.Count("rain: Assets/Rain: maxStreaks 100000000 is cut to 20000"), 1u);
    EXPECT_EQ(capture.Lines().size(), 1u);
}

// The renderer is made only when rain first falls, so a dry effect has neither a renderer nor a
// child object.
TEST_F(RainEffectTest, NeverRainedMakesNothing)
{
    rain->SetIntensity(0.0f);
    RunFrames(10);
    EXPECT_EQ(rain->Renderer(), nullptr);
    EXPECT_EQ(rain->gameObject().ChildCount(), 0u);
    EXPECT_EQ(rain->Updates(), 0);
}

TEST_F(RainEffectTest, WithoutACameraThereIsNothingToFallAround)
{
    engine::Scene::Destroy(camera);
    // Destroy waits until the end of the frame; the flush removes the camera now, before any frame
    // can rain around it.
    scene->FlushDestroys();
    RunFrames(3);
    EXPECT_EQ(rain->StreakCount(), 0);
    EXPECT_EQ(rain->Updates(), 0);
}

// Raises the intensity in three stages and checks the exact count and length as well as the growth
// from one stage to the next.
TEST_F(RainEffectTest, HeavierRainHasMoreAndFasterStreaks)
{
    struct Case {
        float intensity;
    };
    const Case cases[] = { { 0.1f }, { 0.5f }, { 1.0f } };
    // Starting from zero makes the first stage prove that there are any streaks at all.
    int32_t lastCount = 0;
    float lastLength = 0.0f;
    for (const Case& c : cases) {
        rain->SetIntensity(c.intensity);
        RunFrames(2);
        EXPECT_EQ(rain->StreakCount(), static_cast<int32_t>(std::lround(rain->maxStreaks * c.intensity)));
        // The speed runs linearly from slowFall to fastFall, so an intensity of 0.5 falls at the
        // mean of the two.
        float fall = rain->slowFall + (rain->fastFall - rain->slowFall) * c.intensity;
        glm::vec3 velocity = rain->wind + glm::vec3(0, -fall, 0);
        // A still camera sees each streak as the drop's fall over streakSeconds.
        EXPECT_NEAR(StreakLength(), glm::length(velocity) * rain->streakSeconds, 1e-3f) << c.intensity;
        EXPECT_GT(rain->StreakCount(), lastCount);
        EXPECT_GT(StreakLength(), lastLength);
        lastCount = rain->StreakCount();
        lastLength = StreakLength();
    }
}

// Streaks follow the drops' motion as seen from the camera, so driving adds the camera's speed to
// their length and tilts them.
TEST_F(RainEffectTest, StreaksSlantWhenTheCameraDrivesIntoTheRain)
{
    RunFrames(2);
    // Measured while the camera stands still, as the base for the comparison below.
    float standing = StreakLength();
    for (int i = 0; i < 60; ++i) {
        camera->transform().Translate({ 0, 0, 25.0f / 60.0f }, true); // 25 m/s forward
        RunFrame();
    }
    EXPECT_GT(StreakLength(), standing * 1.5f);
    const engine::Mesh& mesh = *rain->Renderer()->mesh();
    // From tail to head, the direction in which a drop moves past the camera. Driving towards +z
    // makes it point to -z.
    glm::vec3 along = mesh.positions[3] - mesh.positions[0];
    EXPECT_LT(along.z, -0.1f) << "the drops come at the camera";
}

// Values outside 0 to 1 are pulled to the nearer end. NaN needs its own row, because it fails
// every comparison and could slip through a plain clamp; it must count as no rain.
TEST(RainEffect, HoldsItsIntensityBetweenNoneAndADownpour)
{
    struct Case {
        float given;
        float kept;
    };
    const Case cases[] = {
        // given, kept
        { -1.0f, 0.0f },
        { 0.0f, 0.0f },
        { 0.35f, 0.35f },
        { 1.0f, 1.0f },
        { 3.0f, 1.0f },
        { std::nanf(""), 0.0f },
    };
    // Built without an object or scene: SetIntensity must work on a bare component.
    RainEffect rain;
    for (const Case& c : cases) {
        rain.SetIntensity(c.given);
        EXPECT_FLOAT_EQ(rain.intensity, c.kept) << c.given;
    }
}

} // namespace
