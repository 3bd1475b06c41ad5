/*
 * Builds JSON node lists into a live scene and checks the objects, component fields, references
 * and log lines that come out. Many tests go through the fixture's Build; the depth and step tests
 * also drive SceneBuilder directly, in the order Add, Step, Finish, Roots. Template files are
 * written to a temporary assets folder before the build or load that names them. Log captures are
 * opened before the builds they watch, since the checks count exact lines.
 */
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
    // The asset folder and the layer names are static state, so they are set before a test builds
    // anything. Layer 8 gets the name that the first test's document uses.
    SceneBuilderTest()
    {
        engine::Paths::SetAssetDir(assets.Path());
        engine::Layers::SetName(8, "Road");
    }
    ~SceneBuilderTest() override
    {
        // The scene belongs to the base class and would outlive this class's members. Resetting it
        // here takes its objects down while the temporary assets folder still exists.
        scene.reset();
    }

    /// Builds `text` (a list of nodes) into the test scene and activates it.
    std::vector<GameObject*> Build(const std::string& text) { return testing_support::BuildDocument(*scene, text); }

    testing_support::TempDir assets;
};

TEST_F(SceneBuilderTest, NodesBecomeObjectsWithFieldsAndReferences)
{
    // The three references use three kinds of path: relative to the object, from the scene root
    // with a leading slash, and "." for the object itself. Head and Depot come later in the
    // document than the Probe that names them, so references can be resolved only once those nodes
    // exist.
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
    // A turn of 90 degrees about y makes the truck face along positive x.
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
    // Depot's Probe leaves no line: its object is inactive, so the component is not created yet.
    EXPECT_THAT(TakeLog(), ElementsAre("Truck:create", "Truck:activate"));
}

// All eight bad nodes go into one document, which shows that a mistake in one node does not stop
// the nodes after it.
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
    // Before the first node the list holds just the opening bracket, so a size above 1 means that
    // a comma is due.
    for (const Case& c : cases)
        list += std::string(list.size() > 1 ? "," : "") + c.node;
    auto roots = Build(list + "]");
    for (const Case& c : cases)
        EXPECT_EQ(capture.Count(c.message), 1u) << c.message;
    EXPECT_EQ(roots.size(), 7u) << "only the node with the missing template is skipped";
    // Index 1 is still node B, because H, the one node that is skipped, comes last.
    EXPECT_EQ(roots[1]->Get<Probe>()->number, 0) << "a mistyped value keeps the default";
}

TEST_F(SceneBuilderTest, MistypedValuesAreReportedWithTheirPathAndTheLoadGoesOn)
{
    // This file exists so that the name with a NUL after "Truck/Colors" would find a template if
    // it were cut at the NUL. The refusal expected below is therefore not just a missing file.
    assets.Write("templates/Truck/Colors.json", R"({"tag": "Paint"})");
    struct Case {
        const char* node; // one node of a document
        const char* line; // the one line it gives, after "scene: test.json: "
        const char* built; // the name of the object it makes; null: none
    };
    // The NULs are written as JSON escapes inside raw strings, so the node text stays an ordinary
    // C string and the byte appears only after parsing.
    const Case cases[] = {
        // node                                                   line                                    object
        { R"({"name": 5})", "'GameObject': name: expected a name, got 5; left as it was", "GameObject" },
        { R"({"name": "Nul\u0000Name"})",
            R"('GameObject': name: the name "Nul\u0000Name" holds a control character; left as it was)", "GameObject" },
        { R"({"name": "Tag", "tag": 7})", "'Tag': tag: expected a text, got 7; left as it was", "Tag" },
        { R"({"name": "On", "active": "yes"})", R"('On': active: expected true or false, got the text "yes")", "On" },
        { R"({"name": "Layer", "layer": 1e10})", "'Layer': unknown layer 10000000000.0", "Layer" },
        { R"({"name": "Big", "scale": 1e300})", "'Big': scale should be [x, y, z] or a number", "Big" },
        { R"({"name": "Turn", "rotation": [0, 0, 0, 0]})", "'Turn': rotation: rotation [0,0,0,0] has no direction",
            "Turn" },
        { R"({"name": "Kids", "children": 3})", "'Kids': children should be a list of nodes, got 3", "Kids" },
        { R"({"name": "Off", "components": [{"type": "Probe", "enabled": 1}]})",
            "'Off': Probe: enabled: expected true or false, got 1", "Off" },
        { R"({"name": "Fast", "components": [{"type": "Probe", "speed": 1e300}]})",
            "Fast: Probe: field 'speed': expected a number within the range of a float, got 1e+300; kept its default",
            "Fast" },
        { R"({"name": "List", "components": [{"type": "Probe", "numbers": [1, "two", 3]}]})",
            "List: Probe: field 'numbers[1]' should be a whole number; kept its default", "List" },
        { R"({"template": 5})", "node '?': template: expected a name, got 5; node skipped", nullptr },
        { R"({"name": 5, "template": 7})", "node '?': template: expected a name, got 7; node skipped", nullptr },
        { R"({"name": "Paint", "template": "Truck/Colors\u0000"})",
            R"(node 'Paint': template: the name "Truck/Colors\u0000" holds a control character; node skipped)",
            nullptr },
        { R"("text")", R"(a node under the root is the text "text", not an object; skipped)", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        engine::LogCapture capture;
        // A good node follows the bad one, so a load that gave up early would lose Next.
        auto roots = Build(std::string("[") + c.node + R"(, {"name": "Next"}])");
        EXPECT_EQ(capture.Count(std::string("scene: test.json: ") + c.line), 1u);
        // The count above would let a second, different line pass; this check does not.
        EXPECT_THAT(capture.Lines(), testing::SizeIs(1)) << "one line";
        ASSERT_EQ(roots.size(), c.built ? 2u : 1u);
        if (c.built) {
            EXPECT_EQ(roots.front()->Name(), c.built);
        }
        EXPECT_EQ(roots.back()->Name(), "Next") << "the load goes on";
        // The cases share one scene. Destroy only marks the roots, so the flush below is needed to
        // remove them before the next case builds.
        for (GameObject* root : roots)
            engine::Scene::Destroy(root);
        scene->FlushDestroys();
    }
    // The table checks messages and names; these last two builds check that the values themselves
    // stayed at their defaults, on a root and on a nested node.
    auto probe = Build(R"([{"name": "Fast", "components": [{"type": "Probe", "speed": 1e300}]}])");
    EXPECT_EQ(probe.front()->Get<Probe>()->speed, 1.0f) << "an out-of-range number keeps the default";
    auto nested = Build(R"([{"name": "P", "children": [{"name": "Q", "tag": false}]}])");
    EXPECT_EQ(nested.front()->Find("Q")->Tag(), "Untagged");
}

TEST_F(SceneBuilderTest, TreesDeeperThanTheLimitAreCutWithOneLine)
{
    // Made by code, as a generated template is: no parser stands between it and the builder.
    auto chain = [](int depth) {
        // Works from the leaf outwards, wrapping it depth - 1 times: chain(3) gives Link, Link,
        // Leaf. A loop does this without recursion, however deep the chain gets.
        auto document = std::make_shared<nlohmann::json>(nlohmann::json::object({ { "name", "Leaf" } }));
        for (int i = 1; i < depth; ++i) {
            nlohmann::json parent = nlohmann::json::object({ { "name", "Link" } });
            parent["children"] = nlohmann::json::array();
            // Moving keeps the cost of a level constant; a copy would duplicate the whole chain so
            // far, recursing through it. The move leaves *document null until it receives the new
            // parent.
            parent["children"].push_back(std::move(*document));
            *document = std::move(parent);
        }
        return std::shared_ptr<const nlohmann::json>(std::move(document));
    };
    // Follows first children only, which is enough because these trees have one child per level. A
    // lone object counts as depth 1.
    auto depthOf = [](GameObject* object) {
        int depth = 1;
        while (object->ChildCount() > 0) {
            object = object->Child(0);
            ++depth;
        }
        return depth;
    };

    // The exact limit must still pass without a log line. The document is a single node rather
    // than a list, and gives a single root.
    std::shared_ptr<const nlohmann::json> fits = chain(SceneBuilder::kMaxDepth);
    engine::LogCapture capture;
    auto roots = SceneBuilder::BuildAll(*scene, fits, *fits, "fits.json");
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(depthOf(roots.front()), SceneBuilder::kMaxDepth);
    EXPECT_EQ(capture.Count("scene:"), 0u);

    // At this depth, a plain recursive walk over the whole tree could exhaust the stack, so even
    // counting has to stop at the limit.
    std::shared_ptr<const nlohmann::json> deep = chain(200000);
    SceneBuilder builder(*scene, "deep.json");
    builder.Add(deep, *deep, nullptr);
    EXPECT_EQ(builder.Total(), static_cast<size_t>(SceneBuilder::kMaxDepth)) << "counting stops at the limit";
    // Called without a number, one Step has to build all the counted nodes before Finish.
    builder.Step();
    builder.Finish();
    ASSERT_EQ(builder.Roots().size(), 1u);
    EXPECT_EQ(depthOf(builder.Roots().front()), SceneBuilder::kMaxDepth);
    EXPECT_EQ(capture.Count("scene: deep.json: node 'Link' under '"), 1u);
    // The limit is spelled out as 64 in this text, while the depth checks take it from kMaxDepth.
    EXPECT_EQ(capture.Count("would nest objects deeper than 64; skipped with its children"), 1u);

    // A template's insides count where it is placed.
    assets.Write("templates/Part/Tall.json", chain(10)->dump());
    // The placing node and the template's root become one object, so ten levels of template give a
    // depth of 10, not 11.
    auto placed = Build(R"([{"name": "Low", "template": "Part/Tall"}])");
    EXPECT_EQ(depthOf(placed.front()), 10);
    // With a limit of 64 this chain has 59 levels. High would be level 60, and the ten levels of
    // its template would reach 69, so the instance is left out as a whole and the depth stays 59.
    std::shared_ptr<const nlohmann::json> under = chain(SceneBuilder::kMaxDepth - 5);
    // The chain is const, so a copy is edited: the loop walks to its last node, which then gets
    // the template node as its child.
    nlohmann::json withTemplate = *under;
    nlohmann::json* leaf = &withTemplate;
    while (leaf->contains("children"))
        leaf = &(*leaf)["children"][0];
    (*leaf)["children"] = nlohmann::json::array({ { { "name", "High" }, { "template", "Part/Tall" } } });
    auto shared = std::make_shared<const nlohmann::json>(std::move(withTemplate));
    capture.Clear();
    auto cut = SceneBuilder::BuildAll(*scene, shared, *shared, "high.json");
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(depthOf(cut.front()), SceneBuilder::kMaxDepth - 5);
    EXPECT_EQ(capture.Count("scene: high.json: node 'High' under '"), 1u);
}

TEST_F(SceneBuilderTest, TemplateInstancesTakeOverridesAndKeepTheirInsides)
{
    // Paths in a template are relative to the node that holds the component: "Chassis" leads down
    // from the root, and ".." leads from Chassis back up to it.
    assets.Write("templates/Truck/Test.json", R"({
      "tag": "Truck",
      "components": [{"type": "Probe", "number": 1, "other": "Chassis"}],
      "children": [
        {"name": "Chassis", "components": [{"type": "Probe", "number": 2, "other": ".."}],
         "children": [{"name": "Lights", "active": false}]}
      ]
    })");
    // Component entries on an instance are matched by type: the first Probe entry changes the
    // template's Probe, and the next one has none left to match. Keys under overrides are paths
    // from the instance's root.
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
    // The first entry sets only the label, so the number from the template remains.
    EXPECT_EQ(probes[0]->number, 1);
    EXPECT_EQ(probes[0]->label, "mine");
    EXPECT_EQ(probes[0]->other.get(), rig->Find("Chassis")) << "references inside the template point into the copy";
    EXPECT_EQ(probes[1]->number, 99);
    // The override replaces 2 with 3 and leaves the Probe's reference alone, as the next check
    // shows.
    EXPECT_EQ(rig->Find("Chassis")->Get<Probe>()->number, 3);
    EXPECT_EQ(rig->Find("Chassis")->Get<Probe>()->other.get(), rig);
    EXPECT_TRUE(rig->Find("Chassis/Lights")->activeSelf());
    EXPECT_NE(rig->Find("Trailer"), nullptr);
    // The second instance is untouched by the first one's overrides.
    EXPECT_EQ(roots[1]->Name(), "Second");
    // Rig is built first, so overrides written into the shared template would show here as active
    // lights and a number of 3.
    EXPECT_FALSE(roots[1]->Find("Chassis/Lights")->activeSelf());
    EXPECT_EQ(roots[1]->Find("Chassis")->Get<Probe>()->number, 2);
}

TEST_F(SceneBuilderTest, TemplatesNestAndCannotIncludeThemselves)
{
    assets.Write("templates/Part/Wheel.json", R"({"components": [{"type": "Probe", "number": 5}]})");
    assets.Write("templates/Part/Axle.json",
        R"({"children": [{"name": "L", "template": "Part/Wheel"}, {"name": "R", "template": "Part/Wheel"}]})");
    // The template names itself as its own child. The outer instance is still built; the inner one
    // is refused, which leaves the root without children.
    assets.Write("templates/Part/Loop.json", R"({"children": [{"template": "Part/Loop"}]})");
    engine::LogCapture capture;
    auto roots = Build(R"([{"template": "Part/Axle"}, {"template": "Part/Loop"}])");
    ASSERT_EQ(roots.size(), 2u);
    // The 5 comes from two templates down: R is a child inside Part/Axle and takes its Probe from
    // Part/Wheel.
    EXPECT_EQ(roots[0]->Find("R")->Get<Probe>()->number, 5);
    EXPECT_EQ(capture.Count("Part/Loop includes itself"), 1u);
    EXPECT_EQ(roots[1]->ChildCount(), 0u);
}

TEST_F(SceneBuilderTest, TemplatesAreLoadedOnceAndNamesStayInsideTheFolder)
{
    assets.Write("templates/Cubemap.json", R"({"name": "Cubemap"})");
    GameObject* first = engine::Templates::Load("Cubemap");
    ASSERT_NE(first, nullptr);
    // Load hands out the stored template object itself, so an equal pointer shows that the second
    // call reused it.
    EXPECT_EQ(engine::Templates::Load("Cubemap"), first);
    EXPECT_FALSE(first->activeInHierarchy()) << "a template never runs";

    engine::LogCapture capture;
    // The first three names would leave the templates folder, by a parent step or as an absolute
    // path. The last one is well formed and merely has no file.
    for (const char* name : { "../secret", "/etc/passwd", "Truck/../../x", "", "Missing" })
        EXPECT_EQ(engine::Templates::Load(name), nullptr) << name;
    // Missing is asked for again so that the count below can show the failure is remembered.
    EXPECT_EQ(engine::Templates::Load("Missing"), nullptr);
    EXPECT_EQ(capture.Count("Missing"), 1u) << "a missing template is reported once";

    // A NUL in a name from a scene file would end the file name early, at a file that is no template.
    assets.Write("templates/Cut", R"({"name": "Wrong"})");
    // The explicit length keeps the NUL in the view. Without it the literal would end at the NUL
    // and name the file "Cut" written above.
    EXPECT_EQ(engine::Templates::Load(std::string_view("Cut\0", 4)), nullptr);
    EXPECT_EQ(engine::Templates::Load("Truck\nName"), nullptr);
    // Control characters are logged as escapes, so a name cannot break its log line in two.
    EXPECT_EQ(capture.Count("templates: 'Cut\\u0000' is not a template name"), 1u);
    EXPECT_EQ(capture.Count("templates: 'Truck\\nName' is not a template name"), 1u);
}

TEST_F(SceneBuilderTest, BuildsInSteps)
{
    auto document = std::make_shared<const nlohmann::json>(
        nlohmann::json::parse(R"([{"name": "A", "children": [{"name": "A1"}, {"name": "A2"}]}, {"name": "B"}])"));
    SceneBuilder builder(*scene, "steps.json");
    builder.Add(document, *document, nullptr);
    // Nodes at all levels count: A, A1, A2 and B.
    EXPECT_EQ(builder.Total(), 4u);
    // Step takes the number of nodes to build and returns whether the work is done. The first call
    // builds two of four and returns false; the second builds the rest and returns true.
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
