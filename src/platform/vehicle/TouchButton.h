#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/PointerDownHandler.h"
#include "platform/ui/PointerUpHandler.h"

namespace engine {

/// An on-screen pedal or button held with a finger: `pressing` is true from the pointer going
/// down on it until that pointer is lifted (with two fingers on it, until both are). Needs a
/// raycast target (an Image) on its object.
class TouchButton : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    bool pressing = false;

    void Reflect(Reflector& r) override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    /// A hidden button cannot be let go of, so it lets go when it is hidden.
    void OnDeactivate() override;

private:
    std::vector<int> holding; ///< the fingers on it
};

} // namespace engine
