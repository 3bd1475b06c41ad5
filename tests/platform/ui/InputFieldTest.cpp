/*
 * Checks text entry in a one-line field: focus, caret movement, editing keys, the character limit,
 * and the events for changes and finished edits. The fixture wires a field to its text and
 * placeholder and records both events in lists. Tests focus the field by a tap or by
 * ActivateInputField and then inject keys and text, since typing without focus is ignored. Several
 * strings hold multi-byte characters, so counting bytes instead of characters would fail.
 */
#include "platform/ui/InputField.h"

#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestBase.h"

namespace {

using engine::Input;

/// The name entry of the welcome scene: "UI/EnterName/Bg/InputField" with its "Text".
class InputFieldTest : public testing_support::UiTestBase {
protected:
    InputFieldTest()
    {
        engine::UiRect* rect = AddBox(nullptr, "InputField", { 100, 300 }, { 400, 60 });
        rect->gameObject().Add<engine::Image>();
        engine::UiRect* label
            = AddRect(&rect->gameObject(), "Text", { 0, 0 }, { 1, 1 }, { .5f, .5f }, { 0, 0 }, { -20, 0 });
        engine::UiRect* hint
            = AddRect(&rect->gameObject(), "Placeholder", { 0, 0 }, { 1, 1 }, { .5f, .5f }, { 0, 0 }, { -20, 0 });
        field = rect->gameObject().Add<engine::InputField>();
        field->textComponent = label->gameObject().Add<engine::Text>();
        field->placeholder = hint->gameObject().Add<engine::Text>();
        field->onValueChanged.Add([this](const std::string& text) { changes.push_back(text); });
        field->onEndEdit.Add([this](const std::string& text) { ended.push_back(text); });
        // A second target away from the field, so that a press on something else can take the
        // focus.
        AddBox(nullptr, "Elsewhere", { 700, 300 }, { 100, 100 })->gameObject().Add<engine::Image>();
    }
    // The listeners capture this fixture and append to its lists, which are destroyed before the
    // base class. The field must still exist here, so a test may not destroy it.
    ~InputFieldTest() override
    {
        // The scene goes after these lists; its ending edits must not report into them.
        field->onValueChanged.Clear();
        field->onEndEdit.Clear();
    }
    // Everything injected in one call arrives in a single frame, so the field has to apply text
    // and keys in the order they came.
    void Type(const std::function<void()>& keys) { InputFrame(keys); }

    engine::InputField* field = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TypesAtTheCaretAndEditsByCharacter)
{
    Tap({ 200, 330 });
    ASSERT_TRUE(field->isFocused());
    Type([] { Input::InjectText("Jörg €"); });
    EXPECT_EQ(field->text(), "Jörg €");
    Type([] {
        Input::InjectKey(SDLK_BACKSPACE, true);
        // The last argument marks a key repeat. The two presses remove the euro sign and then the
        // space.
        Input::InjectKey(SDLK_BACKSPACE, true, true);
    });
    EXPECT_EQ(field->text(), "Jörg") << "backspace takes whole characters, not bytes";
    Type([] {
        Input::InjectKey(SDLK_BACKSPACE, false);
        // Home and one step right put the caret after "J". The dash goes in there and moves the
        // caret to 2, then Delete removes the "ö" that follows it.
        Input::InjectKey(SDLK_HOME, true);
        Input::InjectKey(SDLK_RIGHT, true);
        Input::InjectText("-");
        Input::InjectKey(SDLK_DELETE, true);
    });
    EXPECT_EQ(field->text(), "J-rg");
    EXPECT_EQ(field->caretPosition(), 2);
    EXPECT_EQ(field->textComponent->text, "J-rg");
    EXPECT_FALSE(field->placeholder->enabled());
    EXPECT_EQ(changes.back(), "J-rg");
}

TEST_F(InputFieldTest, ReturnOrAPressElsewhereEndsTheEntry)
{
    Tap({ 200, 330 });
    Type([] {
        Input::InjectText("Ana");
        Input::InjectKey(SDLK_RETURN, true);
        // Injected in the same frame as the return key, so the field must stop taking input
        // partway through the frame.
        Input::InjectText("X");
    });
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "Ana") << "what comes after return is not typed in";
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], "Ana");

    Tap({ 200, 330 });
    Tap({ 750, 350 });
    EXPECT_FALSE(field->isFocused());
    // Leaving the field reports an end of editing even though the text did not change.
    EXPECT_EQ(ended.size(), 2u);
    Type([] { Input::InjectText("ignored"); });
    EXPECT_EQ(field->text(), "Ana");
}

TEST_F(InputFieldTest, TheCharacterLimitCountsCharacters)
{
    field->characterLimit = 5;
    field->SetText("Truckdriver");
    EXPECT_EQ(field->text(), "Truck");
    field->SetText("");
    field->ActivateInputField();
    // Seven euro signs are cut to five, which is 15 bytes in UTF-8.
    Type([] { Input::InjectText("€€€€€€€"); });
    EXPECT_EQ(field->text(), "€€€€€");
    EXPECT_TRUE(field->placeholder.get() && !field->placeholder->enabled());
}

TEST_F(InputFieldTest, TypedMarkupIsShownAsTyped)
{
    field->ActivateInputField();
    Type([] { Input::InjectText("<color=red>Bo</color>"); });
    EXPECT_EQ(field->text(), "<color=red>Bo</color>");
    EXPECT_FALSE(field->textComponent->richText);
    // The tags count as ordinary characters: 11 for the opening one, 2 for "Bo" and 8 for the
    // closing one.
    EXPECT_EQ(field->textComponent->Layout().characters().size(), 21u);
}

TEST_F(InputFieldTest, CodeCanFillItAndOpenIt)
{
    field->SetText("Player");
    EXPECT_TRUE(field->placeholder.get() && !field->placeholder->enabled());
    field->Select();
    field->ActivateInputField();
    EXPECT_TRUE(field->isFocused());
    // Activating the field puts the caret behind the six characters already there.
    EXPECT_EQ(field->caretPosition(), 6);
    field->SetText("Line\nbreak");
    EXPECT_EQ(field->text(), "Linebreak") << "a one-line field keeps no line breaks";
    field->SetText("");
    RunFrame();
    EXPECT_TRUE(field->placeholder->enabled());
}

TEST_F(InputFieldTest, ADisabledFieldTakesNoTyping)
{
    field->SetInteractable(false);
    Tap({ 200, 330 });
    EXPECT_FALSE(field->isFocused());
}

} // namespace
