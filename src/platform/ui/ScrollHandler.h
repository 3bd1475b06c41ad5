#pragma once

#include "platform/ui/PointerEvent.h"

namespace engine {

/// Implemented by a component that reacts to the mouse wheel over it (event.scrollDelta).
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(const PointerEvent& event) = 0;
};

} // namespace engine
