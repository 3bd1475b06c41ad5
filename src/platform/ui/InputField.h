#pragma once

#include <string>

#include "platform/scene/ObjRef.h"
#include "platform/ui/PointerClickHandler.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace engine {

class Graphic;
class Text;

/// A one-line (or multi-line) text entry. Pressing it selects it and opens text input (the
/// on-screen keyboard on a phone); typed text goes in at the caret, backspace and delete take
/// characters out, the arrow, Home and End keys move the caret, return ends a one-line entry,
/// pressing elsewhere ends it too. The text shows in `textComponent` exactly as typed (markup
/// is not interpreted); `placeholder` shows while it is empty.
class InputField : public Selectable, public PointerClickHandler {
public:
    enum class LineType { SingleLine, MultiLine };

    ObjRef<Text> textComponent;
    ObjRef<Graphic> placeholder;
    int32_t characterLimit = 0; ///< characters (code points); 0 for no limit
    LineType lineType = LineType::SingleLine;
    float caretBlinkRate = 0.85f; ///< blinks per second
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return value; }
    /// Sets the text (cut to the limit, line breaks dropped on one line); onValueChanged runs
    /// when it changes.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    bool isFocused() const { return focused; }
    /// Caret position in characters from the start.
    int caretPosition() const { return caret; }
    /// Starts editing: caret at the end, text input on.
    void ActivateInputField();
    /// Ends editing (onEndEdit runs).
    void DeactivateInputField();
    /// Applies this frame's typing; the event system calls it while the field is focused.
    void ProcessTyping();

    void OnSelect() override;
    void OnDeselect() override;
    void OnPointerClick(const PointerEvent& event) override;
    void Reflect(Reflector& r) override;
    void OnCreate() override;
    void OnFrame() override;
    void OnDeactivate() override;

private:
    std::u32string Filter(std::u32string_view typed) const;
    void Insert(const std::string& utf8);
    void Apply(std::u32string next, bool notify);
    void UpdateLabel();

    std::string value;
    int caret = 0;
    bool focused = false;
};

} // namespace engine
