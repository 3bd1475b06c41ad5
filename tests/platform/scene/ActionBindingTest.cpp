/*
 * Exercises bindings written in scene documents: a control's event names an object, a component
 * and an operation, and firing the event calls that operation. A test component writes each call
 * it receives into a log, and the tests load a document, operate a control and compare the log
 * with the expected calls in order. Problems are checked through captured log lines, mostly at
 * load and, for template paths that leave the template, at first use. The later tests cover
 * copies, toggles, sliders, event triggers, bindings made from code and the scene dump.
 */
#include "platform/scene/ActionBinding.h"

#include <gmock/gmock.h>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/SceneDump.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "support/BuildDocument.h"
#include "support/SceneTestBase.h"
#include "support/TempDir.h"

using engine::ActionArgument;
using engine::Button;
using engine::ComponentOperation;
using engine::ComponentType;
using engine::GameObject;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// What the switchboards of the current context were asked to do, as "object:call(argument)".
struct Calls {
    std::vector<std::string> list;
};
// Returns a reference into the current context, so clearing it in a test clears the same list the
// components append to.
std::vector<std::string>& CallLog() { return engine::Context::Current().Get<Calls>().list; }

/// A component with one operation of each kind a binding can call.
class Switchboard : public engine::Component {
public:
    void Press() { Note("Press()"); }
    void OnClick(std::string_view name) { Note("OnClick(" + std::string(name) + ")"); }
    void Flip(bool on) { Note(on ? "Flip(true)" : "Flip(false)"); }
    // The number is printed in its shortest form, so 2.0f appears as "Level(2)" and 0.25f as
    // "Level(0.25)" in the expected lists.
    void Level(float value) { Note(fmt::format("Level({})", value)); }
    void Gear(int32_t gear) { Note(fmt::format("Gear({})", gear)); }
    void Rename(const std::string& name) { Note("Rename(" + name + ")"); }
    // Returns a value to show that an operation's result plays no part in what it takes: it is
    // registered as taking nothing.
    int32_t Once() { return 1; }

private:
    // The prefix is the object's name, not its path. Tests on copies depend on it to tell which
    // copy was called.
    void Note(const std::string& call) { CallLog().push_back(gameObject().Name() + ":" + call); }
};

// The names registered here are the strings that documents put in "component" and "call", so
// renaming a method also means changing the JSON in the tests.
REGISTER_COMPONENT(Switchboard)
REGISTER_OPERATION(Switchboard, Press)
REGISTER_OPERATION(Switchboard, OnClick)
REGISTER_OPERATION(Switchboard, Flip)
REGISTER_OPERATION(Switchboard, Level)
REGISTER_OPERATION(Switchboard, Gear)
REGISTER_OPERATION(Switchboard, Rename)
REGISTER_OPERATION(Switchboard, Once)

// The typed form, for glue that is not one member function.
const bool registeredGlue
    = ComponentType::Of<Switchboard>().AddOperation<Switchboard>("PressTwice", [](Switchboard& self) {
          self.Press();
          self.Press();
      });

// Gives each test its own asset directory, which the template tests fill with files before they
// load a document that uses them.
class ActionBindingTest : public testing_support::SceneTestBase {
protected:
    ActionBindingTest() { engine::Paths::SetAssetDir(assets.Path()); }
    // The scene is released before the templates are cleared, and both happen before `assets` is
    // destroyed, since a destructor's body runs ahead of its members' destruction.
    ~ActionBindingTest() override
    {
        scene.reset();
        engine::Templates::Clear();
    }

    std::vector<GameObject*> Build(const std::string& text) { return testing_support::BuildDocument(*scene, text); }

    /// A scene with a switchboard "/Board" and one button "/Panel/Go" whose onClick is `binding`.
    Button* BuildButton(const std::string& binding)
    {
        // The text is pasted between the brackets of the onClick list, so it may hold several
        // bindings separated by commas, or something that is not a binding at all. The objects are
        // added to the current scene; a second call in one test needs a new scene first, or there
        // would be two boards and two panels.
        Build(R"([{"name": "Board", "components": [{"type": "Switchboard"}]},
                  {"name": "Panel", "children": [{"name": "Go", "components": [
                      {"type": "Button", "onClick": [)"
            + binding + "]}]}]}]");
        GameObject* go = scene->Find("Panel/Go");
        return go ? go->Get<Button>() : nullptr;
    }

    // Calls the handler directly, so no pointer has to hit the button and no frame has to run
    // before the bindings act.
    static void Click(Button& button) { button.OnPointerClick(engine::PointerEvent {}); }

    testing_support::TempDir assets;
};

TEST_F(ActionBindingTest, TheRegistryKnowsEachOperationAndWhatItTakes)
{
    const ComponentType& type = ComponentType::Of<Switchboard>();
    struct Case {
        const char* name;
        ComponentOperation::Takes takes;
    };
    // The kind follows from the parameter type: string_view and const std::string& both count as
    // text, while float and int32_t are kept apart. That difference decides later whether a number
    // such as 1.5 is accepted.
    const Case cases[] = {
        { "Press", ComponentOperation::Takes::Nothing },
        { "OnClick", ComponentOperation::Takes::Text },
        { "Flip", ComponentOperation::Takes::Bool },
        { "Level", ComponentOperation::Takes::Float },
        { "Gear", ComponentOperation::Takes::Int },
        { "Rename", ComponentOperation::Takes::Text },
        { "Once", ComponentOperation::Takes::Nothing },
        { "PressTwice", ComponentOperation::Takes::Nothing },
    };
    for (const Case& c : cases) {
        const ComponentOperation* operation = type.FindOperation(c.name);
        ASSERT_NE(operation, nullptr) << c.name;
        EXPECT_EQ(operation->takes, c.takes) << c.name;
    }
    EXPECT_EQ(type.FindOperation("press"), nullptr) << "names are compared exactly";
    // Holds the result of adding PressTwice during static initialisation; true means the registry
    // accepted it.
    EXPECT_TRUE(registeredGlue);
}

TEST_F(ActionBindingTest, TheRegistryRefusesAnOperationRegisteredTwice)
{
    ComponentType& type = ComponentType::Of<Switchboard>();
    // Logs something different from what Press logs, so the click at the end shows which of the
    // two functions the name leads to.
    auto second = [](engine::Component&, const ActionArgument&) { CallLog().push_back("second"); };
    // With asserts on, the block runs in a child process that is expected to die, and this
    // process's registry stays untouched. With asserts off, it runs right here, so the second
    // registration is really attempted and the checks inside the block count.
    EXPECT_DEBUG_DEATH(
        {
            engine::LogCapture capture;
            EXPECT_FALSE(type.AddOperation("Press", ComponentOperation::Takes::Nothing, second));
            EXPECT_EQ(capture.Count("the operation 'Press' of Switchboard is registered twice"), 1u);
        },
        "An operation is registered twice on one component type");
    // Where asserts are off the first registration stays.
    Button* button = BuildButton(R"({"object": "/Board", "component": "Switchboard", "call": "Press"})");
    ASSERT_NE(button, nullptr);
    Click(*button);
    EXPECT_THAT(CallLog(), ElementsAre("Board:Press()"));
}

TEST_F(ActionBindingTest, AButtonCallsItsOperationWithItsArgument)
{
    // The bindings run in the order of the list. Level is given the whole number 2, which is
    // accepted for a float, and PressTwice needs no argument.
    Button* button = BuildButton(R"(
        {"object": "/Board", "component": "Switchboard", "call": "OnClick", "arg": "ConnectTrailer"},
        {"object": "/Board", "component": "Switchboard", "call": "Press"},
        {"object": "/Board", "component": "Switchboard", "call": "Flip", "arg": true},
        {"object": "/Board", "component": "Switchboard", "call": "Level", "arg": 2},
        {"object": "/Board", "component": "Switchboard", "call": "Gear", "arg": -1},
        {"object": "/Board", "component": "Switchboard", "call": "Rename", "arg": "Volvo"},
        {"object": "/Board", "component": "Switchboard", "call": "PressTwice"})");
    ASSERT_NE(button, nullptr);
    int codeActions = 0;
    button->onClick.Add([&] { ++codeActions; });
    EXPECT_THAT(CallLog(), IsEmpty()) << "loading calls nothing";
    Click(*button);
    // Seven bindings give eight entries, because PressTwice logs Press() two times.
    EXPECT_THAT(CallLog(),
        ElementsAre("Board:OnClick(ConnectTrailer)", "Board:Press()", "Board:Flip(true)", "Board:Level(2)",
            "Board:Gear(-1)", "Board:Rename(Volvo)", "Board:Press()", "Board:Press()"));
    EXPECT_EQ(codeActions, 1) << "the actions code adds run after the document's";
    button->onClick.Clear();
    // Starting from an empty log makes the second click's count independent of the first: eight
    // again means the document's bindings are still complete.
    CallLog().clear();
    Click(*button);
    EXPECT_EQ(CallLog().size(), 8u) << "Clear removes code's actions, not the document's";
    EXPECT_EQ(codeActions, 1);
}

TEST_F(ActionBindingTest, ABindingWithoutAnObjectCallsTheControlsOwn)
{
    // With no "object" given, the Switchboard is looked up on the object that carries the button,
    // hence the "Go:" prefix in the log.
    Build(R"([{"name": "Go", "components": [{"type": "Switchboard"},
        {"type": "Button", "onClick": [{"component": "Switchboard", "call": "OnClick", "arg": "Horn"}]}]}])");
    Click(*scene->Find("Go")->Get<Button>());
    EXPECT_THAT(CallLog(), ElementsAre("Go:OnClick(Horn)"));
}

TEST_F(ActionBindingTest, WhatCannotBeResolvedIsOneLineAtLoadAndTheControlDoesNothing)
{
    struct Case {
        const char* binding;
        const char* says; // what the one line names
    };
    // The rows go from the target (object, component type, operation) to the argument's kind and
    // then to the shape of the entry itself. Flip without an argument fails here only because a
    // button has no value to hand over; the same binding on a toggle is valid and receives the
    // toggle's state.
    const Case cases[] = {
        { R"({"object": "/Nowhere", "component": "Switchboard", "call": "Press"})",
            "on '/Nowhere': no object is there" },
        { R"({"object": "/Panel", "component": "Switchboard", "call": "Press"})", "'Panel' has no Switchboard" },
        { R"({"object": "/Board", "component": "Swichboard", "call": "Press"})",
            "no component type is called 'Swichboard'" },
        { R"({"object": "/Board", "component": "Switchboard", "call": "Pres"})",
            "Switchboard has no operation 'Pres'" },
        { R"({"object": "/Board", "component": "Switchboard", "call": "OnClick"})",
            "Switchboard.OnClick takes a text, and the binding gives none" },
        { R"({"object": "/Board", "component": "Switchboard", "call": "Press", "arg": "x"})",
            "Switchboard.Press takes nothing, and the binding gives a text" },
        { R"({"object": "/Board", "component": "Switchboard", "call": "Gear", "arg": 1.5})",
            "Switchboard.Gear takes a whole number, and the binding gives a number" },
        { R"({"object": "/Board", "component": "Switchboard", "call": "Flip"})",
            "Switchboard.Flip takes true or false, and the binding gives none (the control hands over no value)" },
        { R"({"object": "/Board", "component": "Switchboard"})", "\"call\" is missing" },
        { R"({"object": "/Board", "component": "Switchboard", "call": "OnClick", "arg": [1]})",
            "arg: should be a text, true or false, or a number" },
        { R"({"object": "/Board", "component": "Switchboard", "call": "Press", "args": 1})",
            "no field is called 'args'" },
        { R"("Switchboard.Press")", "a binding should be an object" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding);
        // Each case needs a new scene, since BuildButton adds another Board and Panel. The old
        // scene goes away before the capture starts, so anything logged while it is torn down is
        // not counted.
        scene = std::make_unique<engine::Scene>("Test");
        CallLog().clear();
        engine::LogCapture capture;
        Button* button = BuildButton(c.binding);
        ASSERT_NE(button, nullptr);
        std::vector<std::string> lines = capture.Lines();
        // Stops the test if the count is wrong, because the checks below index the first line.
        ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
        EXPECT_THAT(lines[0], testing::HasSubstr("scene: test.json: Panel/Go: Button: field 'onClick[0]'"));
        EXPECT_THAT(lines[0], testing::HasSubstr(c.says));
        Click(*button);
        EXPECT_THAT(CallLog(), IsEmpty());
        // The capture is still running, so a total of one after the click means that the click
        // added no line.
        EXPECT_EQ(capture.Lines().size(), 1u) << "clicking says nothing more";
    }
}

TEST_F(ActionBindingTest, ABadEntryLeavesTheOthersWorking)
{
    engine::LogCapture capture;
    Button* button = BuildButton(R"({"object": "/Nowhere", "component": "Switchboard", "call": "Press"},
        {"object": "/Board", "component": "Switchboard", "call": "OnClick", "arg": "Horn"})");
    // The index in the field name tells the entries apart: the first is reported, the second is
    // not mentioned and still runs.
    EXPECT_EQ(capture.Count("field 'onClick[0]'"), 1u);
    EXPECT_EQ(capture.Count("onClick[1]"), 0u);
    Click(*button);
    EXPECT_THAT(CallLog(), ElementsAre("Board:OnClick(Horn)"));

    // Here onClick holds a single object where a list belongs, so the message names the field
    // without an index.
    engine::LogCapture notAList;
    Build(R"([{"name": "Other", "components": [{"type": "Button", "onClick": {"call": "Press"}}]}])");
    EXPECT_EQ(notAList.Count("field 'onClick' should be a list of bindings"), 1u);
}

TEST_F(ActionBindingTest, ADestroyedTargetIsSkipped)
{
    // The two clicks meet the target in two states: marked for destruction but still present, then
    // gone after the frame. Neither may reach Press, so the log has to stay empty through both.
    Button* button = BuildButton(R"({"object": "/Board", "component": "Switchboard", "call": "Press"})");
    engine::Scene::Destroy(scene->Find("Board"));
    Click(*button); // still there until the end of the frame, but on its way out
    RunFrame();
    Click(*button);
    EXPECT_THAT(CallLog(), IsEmpty());
}

TEST_F(ActionBindingTest, CopiesOfATemplateCallTheirOwnComponents)
{
    // The two bindings differ in where they point. The path ".." leads from Go to the template's
    // own root, which each copy has for itself, while "/Dashboard" lies outside the template and
    // can only be found once a copy stands in a scene.
    assets.Write("templates/Panel.json", R"({"name": "Panel", "components": [{"type": "Switchboard"}],
        "children": [{"name": "Go", "components": [{"type": "Button", "onClick": [
            {"object": "..", "component": "Switchboard", "call": "OnClick", "arg": "Go"},
            {"object": "/Dashboard", "component": "Switchboard", "call": "Press"}]}]}]})");
    engine::LogCapture capture;
    Build(R"([{"name": "Dashboard", "components": [{"type": "Switchboard"}]},
              {"name": "Left", "template": "Panel"}, {"name": "Right", "template": "Panel"}])");
    EXPECT_THAT(capture.Lines(), IsEmpty()) << "a template's path out of itself waits for its scene";
    // Besides the two copies made by the document, a third is cloned in code from the loaded
    // template, so both ways of copying are covered.
    GameObject* original = engine::Templates::Load("Panel");
    ASSERT_NE(original, nullptr);
    GameObject* third = scene->Clone(*original);

    // Each click must log the clicked copy's own root first and then the shared Dashboard. If the
    // copies kept the template's target, the three prefixes would be the same.
    Click(*scene->Find("Right/Go")->Get<Button>());
    Click(*scene->Find("Left/Go")->Get<Button>());
    Click(*third->Find("Go")->Get<Button>());
    EXPECT_THAT(CallLog(),
        ElementsAre("Right:OnClick(Go)", "Dashboard:Press()", "Left:OnClick(Go)", "Dashboard:Press()",
            "Panel(Clone):OnClick(Go)", "Dashboard:Press()"));
    // Retargeting the copies must not write back into the template, or the copies made later would
    // start from a wrong target.
    EXPECT_EQ(original->Find("Go")->Get<Button>()->onClick.bindings.list[0].target.get(), original->Get<Switchboard>())
        << "the template's own binding still points into the template";
}

TEST_F(ActionBindingTest, ACopiedLivePanelCallsTheCopy)
{
    Build(R"([{"name": "Menu", "components": [{"type": "Switchboard"}], "children": [
        {"name": "Go", "components": [{"type": "Button", "onClick": [
            {"object": "/Menu", "component": "Switchboard", "call": "Press"}]}]}]}])");
    // The binding's path is absolute and still names the first Menu, yet the copy's button calls
    // the copy. A target inside the copied tree is therefore exchanged for its counterpart, not
    // looked up by path again.
    GameObject* copy = scene->Clone(*scene->Find("Menu"), nullptr, true);
    // The new name gives the copy its own prefix in the log; the original would still answer as
    // "Menu:".
    copy->SetName("Copy");
    Click(*copy->Find("Go")->Get<Button>());
    EXPECT_THAT(CallLog(), ElementsAre("Copy:Press()"));
}

TEST_F(ActionBindingTest, ATemplatePathThatTheSceneLacksIsOneLineAtFirstUse)
{
    assets.Write("templates/Lost.json", R"({"name": "Lost", "components": [{"type": "Button", "onClick": [
        {"object": "/Nowhere", "component": "Switchboard", "call": "Press"}]}]})");
    Build(R"([{"name": "Lost", "template": "Lost"}])");
    // The capture begins after loading, so the one line it holds comes from the first click. The
    // second click adds none: the failed lookup is not reported again.
    engine::LogCapture capture;
    Button* button = scene->Find("Lost")->Get<Button>();
    Click(*button);
    Click(*button);
    EXPECT_EQ(capture.Lines().size(), 1u) << testing::PrintToString(capture.Lines());
    EXPECT_EQ(capture.Count("on '/Nowhere': no object is there"), 1u);
    EXPECT_THAT(CallLog(), IsEmpty());
}

TEST_F(ActionBindingTest, TogglesInAGroupActOnlyWhenSwitchedOn)
{
    // On and Off share the group on their parent, while Alone has none. Flip is bound without an
    // argument, so it receives the toggle's new state; OnClick has a fixed text and receives that
    // instead.
    Build(R"([{"name": "Settings", "components": [{"type": "Switchboard"}]},
      {"name": "Shadows", "components": [{"type": "ToggleGroup"}], "children": [
        {"name": "On", "components": [{"type": "Toggle", "isOn": true, "group": "..", "onValueChanged": [
            {"object": "/Settings", "component": "Switchboard", "call": "OnClick", "arg": "ShadowOn"},
            {"object": "/Settings", "component": "Switchboard", "call": "Flip"}]}]},
        {"name": "Off", "components": [{"type": "Toggle", "isOn": false, "group": "..", "onValueChanged": [
            {"object": "/Settings", "component": "Switchboard", "call": "OnClick", "arg": "ShadowOff"},
            {"object": "/Settings", "component": "Switchboard", "call": "Flip"}]}]}]},
      {"name": "Alone", "components": [{"type": "Toggle", "isOn": false, "onValueChanged": [
            {"object": "/Settings", "component": "Switchboard", "call": "Flip"}]}]}])");
    RunFrame();
    std::vector<bool> heard;
    // Listens to On, the toggle that the group will switch off, to compare what code hears with
    // what the bindings hear.
    scene->Find("Shadows/On")->Get<engine::Toggle>()->onValueChanged.Add([&](bool on) { heard.push_back(on); });

    // Switching Off on makes the group switch On off. Both toggles change, but only Off's bindings
    // run, which gives two log entries instead of four.
    scene->Find("Shadows/Off")->Get<engine::Toggle>()->SetIsOn(true);
    EXPECT_THAT(CallLog(), ElementsAre("Settings:OnClick(ShadowOff)", "Settings:Flip(true)"))
        << "the toggle switched off says nothing to its bindings";
    EXPECT_THAT(heard, ElementsAre(false)) << "code still hears it";

    CallLog().clear();
    engine::Toggle* alone = scene->Find("Alone")->Get<engine::Toggle>();
    // Three changes give two entries: true and false are passed on, and the last one is set
    // without notifying.
    alone->SetIsOn(true);
    alone->SetIsOn(false);
    alone->SetIsOnWithoutNotify(true);
    EXPECT_THAT(CallLog(), ElementsAre("Settings:Flip(true)", "Settings:Flip(false)"))
        << "a toggle without a group acts on every change, and filling it from saved state does not";
}

TEST_F(ActionBindingTest, ASliderHandsEveryChangeToItsBindings)
{
    // The first binding has no argument and gets the slider's value. The other two carry fixed
    // arguments, so they repeat "Sound" and 7 whatever the slider says.
    Build(R"([{"name": "Settings", "components": [{"type": "Switchboard"}]},
      {"name": "Sound", "components": [{"type": "Slider", "value": 0.5, "onValueChanged": [
          {"object": "/Settings", "component": "Switchboard", "call": "Level"},
          {"object": "/Settings", "component": "Switchboard", "call": "OnClick", "arg": "Sound"},
          {"object": "/Settings", "component": "Switchboard", "call": "Level", "arg": 7}]}]}])");
    auto* slider = scene->Find("Sound")->Get<engine::Slider>();
    // Of the four calls two reach the bindings: the move from 0.5 to 0.25 and the one to 1.
    // Setting 0.25 again changes nothing, and the last call doesn't notify. Two changes times
    // three bindings make the six entries.
    slider->SetValue(0.25f);
    slider->SetValue(0.25f);
    slider->SetValue(1.0f);
    slider->SetValueWithoutNotify(0.0f);
    EXPECT_THAT(CallLog(),
        ElementsAre("Settings:Level(0.25)", "Settings:OnClick(Sound)", "Settings:Level(7)", "Settings:Level(1)",
            "Settings:OnClick(Sound)", "Settings:Level(7)"));
}

TEST_F(ActionBindingTest, TwoTogglesSwitchingEachOtherAreCutAfterOneRound)
{
    engine::LogCapture capture;
    Build(R"([{"name": "A", "components": [{"type": "Toggle", "isOn": false, "onValueChanged": [
                {"object": "/B", "component": "Toggle", "call": "SetIsOn"}]}]},
              {"name": "B", "components": [{"type": "Toggle", "isOn": false, "onValueChanged": [
                {"object": "/A", "component": "Toggle", "call": "SetIsOn", "arg": false}]}]}])");
    EXPECT_THAT(capture.Lines(), IsEmpty());
    // A turns on and passes true to B; B turns on and sends false to A. A takes the new state, but
    // its bindings are still running from the first change, so they are not started again.
    // Otherwise A would pass false on and B would end switched off, so B staying on shows where
    // the loop was cut.
    scene->Find("A")->Get<engine::Toggle>()->SetIsOn(true);
    EXPECT_TRUE(scene->Find("B")->Get<engine::Toggle>()->isOn()) << "A passed its state on";
    EXPECT_FALSE(scene->Find("A")->Get<engine::Toggle>()->isOn()) << "B switched A back off";
    EXPECT_EQ(capture.Count("'A': its bindings made it act again while they ran; the loop is cut there"), 1u);
}

TEST_F(ActionBindingTest, AnEventTriggerCarriesPressAndRelease)
{
    // Each pointer event has its own list in the document. The bindings give no object, so they
    // reach the Switchboard beside the trigger, and the three entries show that no list runs for
    // another's event.
    Build(R"([{"name": "Horn", "components": [{"type": "Switchboard"}, {"type": "EventTrigger",
        "pointerDown": [{"component": "Switchboard", "call": "Flip", "arg": true}],
        "pointerUp": [{"component": "Switchboard", "call": "Flip", "arg": false}],
        "pointerClick": [{"component": "Switchboard", "call": "Press"}]}]}])");
    auto* trigger = scene->Find("Horn")->Get<engine::EventTrigger>();
    trigger->OnPointerDown({});
    trigger->OnPointerUp({});
    trigger->OnPointerClick({});
    EXPECT_THAT(CallLog(), ElementsAre("Horn:Flip(true)", "Horn:Flip(false)", "Horn:Press()"));
}

TEST_F(ActionBindingTest, CodeCanBindByNameToo)
{
    Build(R"([{"name": "Board", "components": [{"type": "Switchboard"}, {"type": "Switchboard"}]},
              {"name": "Go", "components": [{"type": "Button"}]}])");
    // Two components of the same type sit on one object, so the test picks the second by its
    // position and hands the component itself to Add, with no path or type name to look up.
    auto* second = scene->Find("Board")->Components()[1].get();
    Button* button = scene->Find("Go")->Get<Button>();
    EXPECT_TRUE(button->onClick.bindings.Add(*second, "OnClick", std::string("Quit")));
    engine::LogCapture capture;
    // A refused name returns false and leaves the list as it was: the click below logs only the
    // binding that was accepted.
    EXPECT_FALSE(button->onClick.bindings.Add(*second, "Explode"));
    EXPECT_EQ(capture.Count("Switchboard has no operation 'Explode'"), 1u);
    Click(*button);
    EXPECT_THAT(CallLog(), ElementsAre("Board:OnClick(Quit)"));
}

TEST_F(ActionBindingTest, TheSceneDumpShowsEachBindingAndWhereItPoints)
{
    BuildButton(R"({"object": "/Board", "component": "Switchboard", "call": "OnClick", "arg": "ConnectTrailer"},
        {"object": "/Nowhere", "component": "Switchboard", "call": "Press"})");
    // The dump is a value of its own, so it can still be used after the scene it describes has
    // been replaced.
    nlohmann::json dump = engine::SceneDump::Dump(*scene);
    // Stays null if the button is not found, and null has size 0, so the size check then stops the
    // test before the entries are read.
    nlohmann::json onClick;
    for (const auto& object : dump["objects"])
        if (object["path"] == "Panel/Go")
            for (const auto& component : object["components"])
                if (component["type"] == "Button") onClick = component["fields"]["onClick"];
    ASSERT_EQ(onClick.size(), 2u) << dump.dump(2);
    // The dump repeats the binding's fields as the document gave them and adds "target", the path
    // and component type it was resolved to.
    EXPECT_EQ(onClick[0],
        nlohmann::json({ { "object", "/Board" }, { "component", "Switchboard" }, { "call", "OnClick" },
            { "arg", "ConnectTrailer" }, { "target", "/Board:Switchboard" } }));
    // A binding that could not be resolved is still listed, with no target to show.
    EXPECT_EQ(onClick[1]["target"], nullptr);

    // A dump reads back as a document.
    scene = std::make_unique<engine::Scene>("Again");
    engine::LogCapture capture;
    // Only the first entry is loaded again, since the second would log its missing object. The
    // extra "target" key from the dump has to be accepted without a line, unlike an unknown field
    // such as "args".
    Build(R"([{"name": "Board", "components": [{"type": "Switchboard"}]},
              {"name": "Go", "components": [{"type": "Button", "onClick": [)"
        + onClick[0].dump() + "]}]}]");
    EXPECT_THAT(capture.Lines(), IsEmpty());
    Click(*scene->Find("Go")->Get<Button>());
    EXPECT_THAT(CallLog(), ElementsAre("Board:OnClick(ConnectTrailer)"));
}

} // namespace
