/*
 * Tests the laying of arrows along a road by a generator that sits under the road as a child. The
 * fixture holds one inactive original; Attach clones it under a road, binds the road and activates
 * the copy, and the arrows then appear under the copy's stage. Tests that need other settings
 * change the original before Attach, because the clone takes over its values. Later changes to the
 * road or the binding are picked up by the next frame or by an explicit Refresh.
 */
#include "platform/spline/SplineGenerator.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Paths.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Templates.h"
#include "platform/spline/Spline.h"
#include "support/BuildDocument.h"
#include "support/SceneTestBase.h"
#include "support/TempDir.h"

using engine::GameObject;
using engine::Math;
using engine::Spline;
using engine::SplineGenerator;

namespace {

float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }

/// The direction an arrow points in the world: its local +y.
glm::vec3 Pointing(const GameObject& arrow) { return arrow.transform().rotation() * glm::vec3(0, 1, 0); }

/// A road spline and, beside it, the "Navigation" object whose inactive "Generator" the route
/// copies under each segment, with its arrow as an inactive child.
class SplineGeneratorTest : public testing_support::SceneTestBase {
protected:
    SplineGeneratorTest()
    {
        GameObject* navigation = scene->CreateObject("Navigation");
        GameObject* generator = scene->CreateObject("Generator", navigation);
        original = generator->Add<SplineGenerator>();
        // With these two values an arrow stands at 5, 15, 25 and so on, so a road of length L gets
        // floor((L - 5) / 10) + 1 arrows: 10 for 100 m, 4 for 40 m, 2 for 20 m.
        original->spacing = 10.0f;
        original->startDistance = 5.0f;
        GameObject* arrow = scene->CreateObject("Arrow", generator);
        arrow->SetActive(false);
        original->arrow = arrow;
        // Switched off last, so that a clone of it starts inactive and its input can be bound
        // before it runs.
        generator->SetActive(false);
    }

    // Each point becomes a child object of the road, in order; the child order is the order of the
    // control points. The positions are local to the road, so a parent can move or flip the whole
    // curve.
    Spline* MakeRoad(const std::vector<glm::vec3>& points, GameObject* parent = nullptr)
    {
        GameObject* road = scene->CreateObject("Road", parent);
        Spline* spline = road->Add<Spline>();
        for (size_t i = 0; i < points.size(); ++i)
            scene->CreateObject("P" + std::to_string(i), road)->transform().SetLocalPosition(points[i]);
        return spline;
    }

    /// What the route does: copy the generator under the segment, bind its input, activate it.
    SplineGenerator* Attach(Spline& road)
    {
        GameObject* copy = scene->Clone(original->gameObject(), &road.gameObject());
        copy->SetName("Generator");
        auto* generator = copy->Get<SplineGenerator>();
        // Must come before SetActive, or the copy would start without a road and lay nothing until
        // a later frame.
        generator->splinePath = &road;
        copy->SetActive(true);
        return generator;
    }

    SplineGenerator* original = nullptr;
};

TEST_F(SplineGeneratorTest, LaysArrowsAlongTheSplineAtTheSpacing)
{
    Spline* road = MakeRoad({ { 0, 0, 0 }, { 0, 0, 50 }, { 0, 0, 100 } });
    SplineGenerator* generator = Attach(*road);
    GameObject* stage = generator->Stage();
    // The stage and its arrows are already there without a frame having run: activation alone lays
    // them.
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->Parent(), &generator->gameObject());
    // 5, 15, ..., 95 metres along a 100 m road.
    ASSERT_EQ(stage->ChildCount(), 10u);
    EXPECT_EQ(generator->generated, 10);
    for (size_t i = 0; i < stage->ChildCount(); ++i) {
        GameObject* arrow = stage->Child(i);
        EXPECT_TRUE(arrow->activeInHierarchy()) << i;
        // The fixture sets no height, so the 0.1 is the generator's default lift above the road.
        EXPECT_LT(Distance(arrow->transform().position(), { 0, 0.1f, 5.0f + 10.0f * i }), 1e-3f) << i;
        EXPECT_LT(Distance(Pointing(*arrow), { 0, 0, 1 }), 1e-4f) << i;
        EXPECT_LT(Distance(arrow->transform().rotation() * glm::vec3(0, 0, 1), { 0, 1, 0 }), 1e-4f)
            << "the arrow's +z is world up: " << i;
    }
    EXPECT_EQ(road->ControlPointCount(), 3u) << "the generator is not a control point";
    EXPECT_NEAR(road->Length(), 100.0f, 1e-3f);
}

TEST_F(SplineGeneratorTest, ArrowsTurnedAboutTheirZPointBackAlongTheRoad)
{
    // As the route turns the arrows of a segment driven backwards: local Euler (0, 0, z - 180).
    GameObject* container = scene->CreateObject("NavigationPath");
    // Half a turn about x turns the road's local up to world down. The arrows must still lie flat
    // with their +z to the world's up, which shows that they are laid out in world space.
    container->transform().SetLocalEulerAngles({ 180, 0, 0 });
    container->transform().SetLocalPosition({ 0, -2, 0 });
    Spline* road = MakeRoad({ { 0, 0, 0 }, { 30, 0, 10 }, { 60, 0, 0 }, { 90, 0, -20 } }, container);
    SplineGenerator* generator = Attach(*road);
    GameObject* stage = generator->Stage();
    ASSERT_GT(stage->ChildCount(), 5u);
    for (size_t i = 0; i < stage->ChildCount(); ++i) {
        GameObject* arrow = stage->Child(i);
        glm::vec3 euler = arrow->transform().localEulerAngles();
        // Compared as an angle difference, because 0 and 360 degrees are the same turn. x and y
        // have to be zero so that changing z alone, as below, turns the arrow in its own plane.
        EXPECT_NEAR(Math::DeltaAngle(euler.x, 0.0f), 0.0f, 1e-3f) << i;
        EXPECT_NEAR(Math::DeltaAngle(euler.y, 0.0f), 0.0f, 1e-3f) << i;
        // The arrow's own position is mapped back to a road parameter, so the check does not
        // depend on the spacing or the start distance.
        float t = road->NearestParameterWorld(arrow->transform().position());
        glm::vec3 along = road->WorldTangentAt(t);
        // Arrows follow only the horizontal part of the road's direction, so the slope is dropped
        // before comparing.
        glm::vec3 flat = glm::normalize(glm::vec3(along.x, 0.0f, along.z));
        EXPECT_LT(Distance(Pointing(*arrow), flat), 2e-3f) << i;

        arrow->transform().SetLocalEulerAngles({ 0, 0, euler.z - 180.0f });
        EXPECT_LT(Distance(Pointing(*arrow), -flat), 2e-3f) << i;
        EXPECT_LT(Distance(arrow->transform().rotation() * glm::vec3(0, 0, 1), { 0, 1, 0 }), 1e-4f) << i;
    }
}

TEST_F(SplineGeneratorTest, BindingTheInputLater)
{
    // Copied while active: the copy has no input yet and lays nothing until it gets one.
    original->gameObject().SetActive(true);
    Spline* road = MakeRoad({ { 0, 0, 0 }, { 0, 0, 20 } });
    GameObject* copy = scene->Clone(original->gameObject(), &road->gameObject());
    auto* generator = copy->Get<SplineGenerator>();
    EXPECT_EQ(generator->generated, 0);
    generator->splinePath = road;
    // The input was set without a call to Refresh; the frame update has to notice it. The 20 m
    // road then gets arrows at 5 and 15.
    RunFrame();
    EXPECT_EQ(generator->Stage()->ChildCount(), 2u);
}

TEST_F(SplineGeneratorTest, ANewShapeReplacesTheArrows)
{
    Spline* road = MakeRoad({ { 0, 0, 0 }, { 0, 0, 40 } });
    SplineGenerator* generator = Attach(*road);
    GameObject* stage = generator->Stage();
    ASSERT_EQ(stage->ChildCount(), 4u);
    // A weak handle on one of the first arrows, read after the change to tell whether the object
    // was destroyed or only taken off the stage.
    engine::ObjRef<GameObject> oldArrow = stage->Child(0);

    // Shortening the road from 40 to 20 leaves room for arrows at 5 and 15 only.
    road->ControlPoint(1)->SetLocalPosition({ 0, 0, 20 });
    RunFrame();
    EXPECT_EQ(stage->ChildCount(), 2u);
    EXPECT_EQ(oldArrow.get(), nullptr) << "replaced arrows are destroyed";

    Spline* other = MakeRoad({ { 0, 0, 0 }, { 60, 0, 0 } });
    generator->splinePath = other;
    // Refresh lays the arrows at once and returns their number: 5, 15, ..., 55 on 60 m. No frame
    // runs before the next check, so old arrows still waiting for destruction must not be counted
    // as children.
    EXPECT_EQ(generator->Refresh(), 6);
    EXPECT_EQ(stage->ChildCount(), 6u) << "old arrows leave the stage at once";
    EXPECT_LT(Distance(Pointing(*stage->Child(0)), { 1, 0, 0 }), 1e-4f);
    RunFrame();
    EXPECT_EQ(stage->ChildCount(), 6u) << "an unchanged input is not laid out again";
}

TEST_F(SplineGeneratorTest, ArrowsFromATemplate)
{
    testing_support::TempDir assets;
    engine::Paths::SetAssetDir(assets.Path());
    assets.Write("templates/Navigation/Arrow.json", R"({"name": "Arrow", "tag": "Arrow"})");

    // Cleared so that the arrows can come only from the template; the tag, which the fixture's own
    // arrow lacks, proves it.
    original->arrow = nullptr;
    original->arrowTemplate = "Navigation/Arrow";
    Spline* road = MakeRoad({ { 0, 0, 0 }, { 0, 0, 30 } });
    SplineGenerator* generator = Attach(*road);
    ASSERT_EQ(generator->Stage()->ChildCount(), 3u);
    EXPECT_EQ(generator->Stage()->Child(0)->Tag(), "Arrow");

    // Drops the scene while the asset folder still exists. Left to the fixture, it would go only
    // after the local folder had been removed.
    scene.reset();
}

// One faulty or borderline setting with the number of arrows it must still give. The name only
// labels failures.
struct BadCase {
    const char* name;
    float spacing;
    int32_t maxArrows;
    int expectedArrows;
    const char* logged; ///< text of the one line logged, or null
};

TEST_F(SplineGeneratorTest, BadSettingsAreReportedOnce)
{
    // All cases use the 100 m road with the first arrow at 5. Spacing 0.5 gives 95 / 0.5 + 1 = 191
    // arrows, cut to the cap of 50. Spacing 0.015625 is 1/64, exact in a float, and gives 95 * 64
    // + 1 = 6081, which is cut to kMostArrows although maxArrows would allow it.
    const BadCase cases[] = {
        // name, spacing, most arrows, arrows laid, line logged
        { "zero spacing", 0.0f, 500, 0, "spacing 0" },
        { "negative spacing", -3.0f, 500, 0, "spacing -3" },
        { "not a number", std::nanf(""), 500, 0, "spacing nan" },
        { "too many", 0.5f, 50, 50, "needs 191 arrows" },
        { "within the cap", 10.0f, 50, 10, nullptr },
        { "past the most any spline gets", 0.015625f, INT32_MAX, engine::SplineGenerator::kMostArrows,
            "needs 6081 arrows" },
    };
    Spline* road = MakeRoad({ { 0, 0, 0 }, { 0, 0, 100 } });
    for (const BadCase& c : cases) {
        original->spacing = c.spacing;
        original->maxArrows = c.maxArrows;
        // Created anew for each case and before Attach, since the line is logged while the copy is
        // being activated.
        engine::LogCapture capture;
        SplineGenerator* generator = Attach(*road);
        EXPECT_EQ(static_cast<int>(generator->Stage()->ChildCount()), c.expectedArrows) << c.name;
        EXPECT_EQ(capture.Count("spline:"), c.logged ? 1u : 0u) << c.name;
        if (c.logged) {
            EXPECT_EQ(capture.Count(c.logged), 1u) << c.name;
        }
        // Removes this copy, and the frame lets the removal finish, before the next case attaches
        // another one to the same road.
        engine::Scene::Destroy(&generator->gameObject());
        RunFrame();
    }
}

TEST_F(SplineGeneratorTest, TheStageMustBeItsOwn)
{
    Spline* road = MakeRoad({ { 0, 0, 0 }, { 0, 0, 30 } });
    // The generator's own object also holds the arrow to be copied, so clearing it as a stage
    // would destroy that arrow. Such a stage is refused with one line in the log and no arrows.
    original->stage = &original->gameObject();
    engine::LogCapture capture;
    SplineGenerator* generator = Attach(*road);
    EXPECT_EQ(generator->generated, 0);
    EXPECT_EQ(capture.Count("as the stage"), 1u);
    EXPECT_NE(generator->gameObject().Find("Arrow"), nullptr) << "the arrow it copies is left alone";
}

TEST_F(SplineGeneratorTest, LoadsItsSplinePathFromASceneDocument)
{
    testing_support::BuildDocument(*scene, R"([
      {"name": "Road", "components": [{"type": "Spline"}],
       "children": [{"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [0, 0, 25]},
                    {"name": "Generator", "components": [{"type": "SplineGenerator", "Spline Path": "/Road",
                       "arrow": "Arrow", "spacing": 5, "startDistance": 0, "height": 0.5}],
                     "children": [{"name": "Arrow", "active": false}]}]}
    ])");
    auto* generator = scene->Find("Road/Generator")->Get<SplineGenerator>();
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->splinePath.get(), scene->Find("Road")->Get<Spline>());
    // Found by path, which pins both the name of the stage the generator creates and its place
    // under the generator.
    GameObject* stage = scene->Find("Road/Generator/Create Objects");
    ASSERT_NE(stage, nullptr);
    // Arrows at 0, 5, ..., 25: one that falls exactly on the end of the road still counts.
    EXPECT_EQ(stage->ChildCount(), 6u);
    EXPECT_LT(Distance(stage->Child(5)->transform().position(), { 0, 0.5f, 25 }), 1e-3f);
}

} // namespace
