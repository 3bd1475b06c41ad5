#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/PointerDownHandler.h"
#include "platform/ui/PointerUpHandler.h"

namespace game {

/// The on-screen area that takes the camera's look-around and orbit gestures ("UI/OrBitArea"):
/// it says whether a finger (or the mouse) that went down on it is still down.
class OrbitArea : public engine::Component, public engine::PointerDownHandler, public engine::PointerUpHandler {
public:
    bool isPressed() const { return pressed > 0; }

    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;
    void OnDeactivate() override { pressed = 0; }

private:
    int pressed = 0;
};

} // namespace game
