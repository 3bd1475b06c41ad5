#include "platform/scene/SceneBuilder.h"

#include <gmock/gmock.h>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Templates.h"
#include "support/BuildDocument.h"
#include "support/SceneTestBase.h"
#include "support/TempDir.h"

using engine::GameObject;
using engine::SceneBuilder;
using testing::ElementsAre;
using testing_support::Probe;

namespace {

/// Templates and documents in a temporary assets folder.
class SceneBuilderTest : public testing_support::SceneTestBase {
protected:
    SceneBuilderTest()
    {
        engine::Paths::SetAssetDir(assets.Path());
        engine::Layers::SetName(8, "Road");
    }
    ~SceneBuilderTest() override
    {
        scene.reset();
    }

    /// Builds `text` (a list of nodes) into the test scene and activates it.
    std::vector<GameObject*> Build(const std::string& text) { return testing_support::BuildDocument(*scene, text); }

    testing_support::TempDir assets;
};

TEST_F(SceneBuilderTest, NodesBecomeObjectsWithFieldsAndReferences)
{
    auto roots = Build(R"([
      {"name": "Truck", "tag": "Player", "layer": "Road", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Probe", "number": 4, "label": "rig", "numbers": [5, 6],
                       "other": "Chassis/Head", "otherProbe": "/Depot", "otherTransform": "."}],
       "children": [{"name": "Chassis", "children": [{"name": "Head"}]}]},
      {"name": "Depot", "active": false, "components": [{"type": "Probe", "enabled": false}]}
    ])");
    ASSERT_EQ(roots.size(), 2u);
    GameObject* truck = roots[0];
    EXPECT_EQ(truck->Tag(), "Player");
    EXPECT_EQ(truck->Layer(), 8);
    EXPECT_NEAR(glm::distance(truck->transform().localPosition(), glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(truck->transform().forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    auto* probe = truck->Get<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->number, 4);
    EXPECT_EQ(probe->label, "rig");
    EXPECT_THAT(probe->numbers, ElementsAre(5, 6));
    EXPECT_EQ(probe->other.get(), truck->Find("Chassis/Head"));
    EXPECT_EQ(probe->otherProbe.get(), roots[1]->Get<Probe>());
    EXPECT_EQ(probe->otherTransform.get(), &truck->transform());
    EXPECT_FALSE(roots[1]->activeSelf());
    EXPECT_FALSE(roots[1]->Get<Probe>()->enabled());
    EXPECT_THAT(TakeLog(), ElementsAre("Truck:create", "Truck:activate"));
}

TEST_F(SceneBuilderTest, MistakesInADocumentAreReportedAndTheRestIsBuilt)
{
    engine::LogCapture capture;
    struct Case {
        const char* node; // one node of a document
        const char* message; // what the log line says
    };
    const Case cases[] = {
        { R"({"name": "A", "components": [{"type": "NoSuchThing"}]})", "unknown component type 'NoSuchThing'" },
        { R"({"name": "B", "components": [{"type": "Probe", "number": "four"}]})",
            "field 'number' should be a whole number" },
        { R"({"name": "C", "components": [{"type": "Probe", "nubmer": 4}]})", "no field is called 'nubmer'" },
        { R"({"name": "D", "components": [{"type": "Probe", "other": "Missing/Child"}]})",
            "'Missing/Child', which does not exist" },
        { R"({"name": "E", "layer": "Nowhere"})", "unknown layer" },
        { R"({"name": "F", "position": [1, 2]})", "position should be [x, y, z]" },
        { R"({"name": "G", "colour": "red"})", "unknown key 'colour'" },
        { R"({"name": "H", "template": "Not/There"})", "template 'Not/There' is not available" },
    };
    std::string list = "[";
    for (const Case& c : cases)
        list += std::string(list.size() > 1 ? "," : "") + c.node;
    auto roots = Build(list + "]");
    for (const Case& c : cases)
        EXPECT_EQ(capture.Count(c.message), 1u) << c.message;
    EXPECT_EQ(roots.size(), 7u) << "only the node with the missing template is skipped";
    EXPECT_EQ(roots[1]->Get<Probe>()->number, 0) << "a mistyped value keeps the default";
}

TEST_F(SceneBuilderTest, TemplateInstancesTakeOverridesAndKeepTheirInsides)
{
    assets.Write("templates/Truck/Test.json", R"({
      "tag": "Truck",
      "components": [{"type": "Probe", "number": 1, "other": "Chassis"}],
      "children": [
        {"name": "Chassis", "components": [{"type": "Probe", "number": 2, "other": ".."}],
         "children": [{"name": "Lights", "active": false}]}
      ]
    })");
    auto roots = Build(R"([
      {"name": "Rig", "template": "Truck/Test", "position": [0, 0, 9],
       "components": [{"type": "Probe", "label": "mine"}, {"type": "Probe", "number": 99}],
       "overrides": {"Chassis/Lights": {"active": true}, "Chassis": {"components": [{"type": "Probe", "number": 3}]}},
       "children": [{"name": "Trailer"}]},
      {"name": "Second", "template": "Truck/Test"},
      {"template": "Truck/Test"}
    ])");
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[2]->Name(), "Test") << "an unnamed instance has the template's name";
    GameObject* rig = roots[0];
    EXPECT_EQ(rig->Name(), "Rig");
    EXPECT_EQ(rig->Tag(), "Truck");
    auto probes = rig->GetAll<Probe>();
    ASSERT_EQ(probes.size(), 2u) << "the first entry overrides the template's Probe, the second adds one";
    EXPECT_EQ(probes[0]->number, 1);
    EXPECT_EQ(probes[0]->label, "mine");
    EXPECT_EQ(probes[0]->other.get(), rig->Find("Chassis")) << "references inside the template point into the copy";
    EXPECT_EQ(probes[1]->number, 99);
    EXPECT_EQ(rig->Find("Chassis")->Get<Probe>()->number, 3);
    EXPECT_EQ(rig->Find("Chassis")->Get<Probe>()->other.get(), rig);
    EXPECT_TRUE(rig->Find("Chassis/Lights")->activeSelf());
    EXPECT_NE(rig->Find("Trailer"), nullptr);
    // The second instance is untouched by the first one's overrides.
    EXPECT_EQ(roots[1]->Name(), "Second");
    EXPECT_FALSE(roots[1]->Find("Chassis/Lights")->activeSelf());
    EXPECT_EQ(roots[1]->Find("Chassis")->Get<Probe>()->number, 2);
}

TEST_F(SceneBuilderTest, TemplatesNestAndCannotIncludeThemselves)
{
    assets.Write("templates/Part/Wheel.json", R"({"components": [{"type": "Probe", "number": 5}]})");
    assets.Write("templates/Part/Axle.json",
        R"({"children": [{"name": "L", "template": "Part/Wheel"}, {"name": "R", "template": "Part/Wheel"}]})");
    assets.Write("templates/Part/Loop.json", R"({"children": [{"template": "Part/Loop"}]})");
    engine::LogCapture capture;
    auto roots = Build(R"([{"template": "Part/Axle"}, {"template": "Part/Loop"}])");
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->Find("R")->Get<Probe>()->number, 5);
    EXPECT_EQ(capture.Count("Part/Loop includes itself"), 1u);
    EXPECT_EQ(roots[1]->ChildCount(), 0u);
}

TEST_F(SceneBuilderTest, TemplatesAreLoadedOnceAndNamesStayInsideTheFolder)
{
    assets.Write("templates/Cubemap.json", R"({"name": "Cubemap"})");
    GameObject* first = engine::Templates::Load("Cubemap");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine::Templates::Load("Cubemap"), first);
    EXPECT_FALSE(first->activeInHierarchy()) << "a template never runs";

    engine::LogCapture capture;
    for (const char* name : { "../secret", "/etc/passwd", "Truck/../../x", "", "Missing" })
        EXPECT_EQ(engine::Templates::Load(name), nullptr) << name;
    EXPECT_EQ(engine::Templates::Load("Missing"), nullptr);
    EXPECT_EQ(capture.Count("Missing"), 1u) << "a missing template is reported once";
}

TEST_F(SceneBuilderTest, BuildsInSteps)
{
    auto document = std::make_shared<const nlohmann::json>(
        nlohmann::json::parse(R"([{"name": "A", "children": [{"name": "A1"}, {"name": "A2"}]}, {"name": "B"}])"));
    SceneBuilder builder(*scene, "steps.json");
    builder.Add(document, *document, nullptr);
    EXPECT_EQ(builder.Total(), 4u);
    EXPECT_FALSE(builder.Step(2));
    EXPECT_EQ(builder.Built(), 2u);
    EXPECT_TRUE(builder.Step(2));
    builder.Finish();
    auto roots = builder.Roots();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->Child(0)->Name(), "A1");
    EXPECT_EQ(roots[0]->Child(1)->Name(), "A2");
    EXPECT_EQ(roots[1]->Name(), "B");
}

} // namespace
