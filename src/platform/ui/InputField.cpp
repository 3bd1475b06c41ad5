/*
 * Keeps the entry's text as UTF-8 and edits it as code points, which is also the unit of the
 * caret. SetText, typing and deletion all end in Apply, which enforces the limit, stores the text,
 * refreshes the label and then reports a change. Focus follows the event system's selection: a
 * click selects the field, OnSelect opens editing and OnDeselect closes it. ProcessTyping does
 * nothing until the field is focused.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>

#include "platform/input/Input.h"
#include "platform/scene/Reflector.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEnumField.h"
#include "platform/ui/Utf8.h"

namespace engine {

REGISTER_COMPONENT(InputField)

namespace {
constexpr std::array<std::string_view, 2> kLineNames { "SingleLine", "MultiLine" };

void TextInput(bool on)
{
    // Text input events (and the phone's keyboard) need the video subsystem.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}
} // namespace

void InputField::Reflect(Reflector& r)
{
    Selectable::Reflect(r);
    r.Field("text", value);
    r.Field("textComponent", textComponent);
    r.Field("placeholder", placeholder);
    r.Field("characterLimit", characterLimit);
    UiEnumField(r, "lineType", lineType, kLineNames);
    r.Field("caretBlinkRate", caretBlinkRate);
}

void InputField::OnCreate()
{
    Selectable::OnCreate();
    // Reflect writes the stored text directly, so it is filtered and cut to the limit here,
    // without an event.
    SetTextWithoutNotify(value);
}

// Drops control characters, tab and carriage return included. "a\tb\n" becomes "ab" on a single
// line and "ab\n" on several.
std::u32string InputField::Filter(std::u32string_view typed) const
{
    std::u32string kept;
    for (char32_t c : typed) {
        if (c == U'\n' && lineType == LineType::MultiLine) {
            kept.push_back(c);
            continue;
        }
        if (c < 0x20 || c == 0x7f) continue;
        kept.push_back(c);
    }
    return kept;
}

void InputField::Apply(std::u32string next, bool notify)
{
    if (characterLimit > 0 && next.size() > static_cast<size_t>(characterLimit))
        next.resize(static_cast<size_t>(characterLimit));
    std::string encoded = Utf8::Encode(next);
    // The caret is brought inside the cut text before UpdateLabel passes it on.
    caret = std::clamp(caret, 0, static_cast<int>(next.size()));
    bool changed = encoded != value;
    value = std::move(encoded);
    UpdateLabel();
    // Runs last, so a handler sees the new text, caret and label, and may set the text again.
    if (changed && notify) onValueChanged.Invoke(value);
}

void InputField::SetText(const std::string& text) { Apply(Filter(Utf8::Decode(text)), true); }

void InputField::SetTextWithoutNotify(const std::string& text) { Apply(Filter(Utf8::Decode(text)), false); }

void InputField::Insert(const std::string& utf8)
{
    std::u32string current = Utf8::Decode(value);
    std::u32string typed = Filter(Utf8::Decode(utf8));
    if (characterLimit > 0) {
        // The test keeps the unsigned subtraction from wrapping when the text is already over the
        // limit. The typed part is cut, not the result: with limit 5, "xy" typed before "abcd"
        // gives "xabcd", where cutting in Apply would lose the "d".
        size_t room = current.size() < static_cast<size_t>(characterLimit) ? characterLimit - current.size() : 0;
        if (typed.size() > room) typed.resize(room);
    }
    if (typed.empty()) return;
    auto at = static_cast<size_t>(std::clamp(caret, 0, static_cast<int>(current.size())));
    current.insert(at, typed);
    caret = static_cast<int>(at + typed.size());
    Apply(std::move(current), true);
}

void InputField::ProcessTyping()
{
    if (!focused) return;
    std::u32string current = Utf8::Decode(value);
    // Caret keys take effect before any of the frame's characters, whatever order they were
    // pressed in.
    for (SDL_Keycode key : Input::keysTyped()) {
        if (key == SDLK_LEFT) caret = std::max(0, caret - 1);
        if (key == SDLK_RIGHT) caret = std::min(static_cast<int>(current.size()), caret + 1);
        if (key == SDLK_HOME) caret = 0;
        if (key == SDLK_END) caret = static_cast<int>(current.size());
    }
    std::string pending;
    // Going byte by byte never splits a character, since UTF-8 uses no ASCII values inside longer
    // sequences. Plain text gathers until an editing character comes: "ab\bc" inserts "ab",
    // removes "b", then inserts "c".
    for (char c : Input::inputString()) {
        if (c != '\b' && c != '\x7f' && c != '\n') {
            pending += c;
            continue;
        }
        Insert(pending);
        pending.clear();
        // Decoded again because Insert, or a handler it ran, may have changed the text.
        current = Utf8::Decode(value);
        caret = std::clamp(caret, 0, static_cast<int>(current.size()));
        if (c == '\b' && caret > 0) {
            current.erase(static_cast<size_t>(caret - 1), 1);
            --caret;
            Apply(current, true);
        } else if (c == '\x7f' && caret < static_cast<int>(current.size())) {
            current.erase(static_cast<size_t>(caret), 1);
            Apply(current, true);
        } else if (c == '\n') {
            if (lineType == LineType::MultiLine) {
                Insert("\n");
            } else {
                // Clearing the selection ends editing through OnDeselect. The direct call covers a
                // field that is focused without being the selected one.
                if (EventSystem::selected() == this)
                    EventSystem::SetSelected(nullptr);
                else
                    DeactivateInputField();
                // Characters that came after the return in this frame are dropped.
                return;
            }
        }
    }
    Insert(pending);
}

void InputField::ActivateInputField()
{
    if (!interactable() || !isActiveAndEnabled()) return;
    // Typing reaches the selected control only; selecting comes back here through OnSelect.
    if (EventSystem::selected() != this) {
        EventSystem::SetSelected(this);
        return;
    }
    // A field already being edited keeps its caret where it is.
    if (!focused) {
        focused = true;
        caret = static_cast<int>(Utf8::Length(value));
        TextInput(true);
    }
    UpdateLabel();
}

void InputField::DeactivateInputField()
{
    // Deselecting and deactivating both lead here; this test lets onEndEdit run once per edit.
    if (!focused) return;
    focused = false;
    TextInput(false);
    UpdateLabel();
    onEndEdit.Invoke(value);
}

void InputField::OnSelect() { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnPointerClick(const PointerEvent&)
{
    if (interactable()) Select();
}

// Refreshing every frame makes the caret blink.
void InputField::OnFrame() { UpdateLabel(); }

void InputField::OnDeactivate()
{
    DeactivateInputField();
    Selectable::OnDeactivate();
}

void InputField::UpdateLabel()
{
    if (Text* label = textComponent.get()) {
        label->text = value;
        label->richText = false;
        // At 0.85 blinks per second a cycle lasts about 1.18 s, with the caret shown for the first
        // half. A rate of zero or less keeps it steady.
        bool blinkOn = caretBlinkRate <= 0.0f || std::fmod(Time::RealNow() * caretBlinkRate, 1.0) < 0.5;
        label->SetCaret(focused && blinkOn ? caret : -1);
    }
    if (Graphic* hint = placeholder.get()) hint->SetEnabled(value.empty());
}

} // namespace engine
