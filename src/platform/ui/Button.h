#pragma once

#include "platform/ui/PointerClickHandler.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace engine {

/// A control that runs its actions when clicked (finger down and up on it): the bindings its
/// document gives ("onClick": [{"object": "/UI/DashBoard", "component": "DashboardButtons",
/// "call": "OnClick", "arg": "ConnectTrailer"}], see ActionBinding), then the actions code adds.
class Button : public Selectable, public PointerClickHandler {
public:
    UiEvent<> onClick;

    void OnPointerClick(const PointerEvent& event) override;
    void Reflect(Reflector& r) override;
};

} // namespace engine
