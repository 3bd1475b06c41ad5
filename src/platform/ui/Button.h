#pragma once

#include "platform/ui/PointerClickHandler.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace engine {

/// A control that runs its actions when clicked (finger down and up on it). The game wires
/// the actions at start from the action names its components carry.
class Button : public Selectable, public PointerClickHandler {
public:
    UiEvent<> onClick;

    void OnPointerClick(const PointerEvent& event) override;
};

} // namespace engine
